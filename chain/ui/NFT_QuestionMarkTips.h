#pragma once
// The message box of the chain screens: a title, a text and an optional
// button that leads to the community. Refusals of the back end, help tips by
// id and short notes are shown in it. ShowTips finds or loads the one box
// and does not activate it: a new box is visible as loaded, an existing one
// keeps its state. Its template has a canvas of its own above the screens.

#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_QuestionMarkTips : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_QuestionMarkTips, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_QuestionMarkTips";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> FuncBtn;
  engine::Ref<engine::Text> TitelText;
  engine::Ref<engine::Text> ContextText;
  TOLVAN_FIELDS(CloseBtn, FuncBtn, TitelText, ContextText)

  // Both return the box (null when its template is missing).
  static NFT_QuestionMarkTips* ShowTips(const std::string& titel, const std::string& context, bool isBtn);
  // The tip with this id from the tips table; an unknown id leaves both texts empty.
  static NFT_QuestionMarkTips* ShowTips(std::int32_t id, bool isBtn);

  void Show() override;
  void Hide() override;
  void Close() override;
  // Opens the community link.
  void OnFuncBtn();

  void Awake() override;

 private:
  void Fill(const std::string& titel, const std::string& context, bool isBtn);
};
