#pragma once
// Shows the stored recovery words, one per label, and copies them. The words
// are on screen only while it is open; nothing is kept between showings.

#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Backup : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Backup, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Backup";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> CopyBtn;
  std::vector<engine::Ref<engine::Text>> Texts;  // one per word position
  TOLVAN_FIELDS(CloseBtn, CopyBtn, Texts)

  // The words split at every single space: two spaces in a row give an
  // empty word, which counts.
  static std::vector<std::string> SplitWords(const std::string& words);

  // Activates the screen and puts word k into label k.
  void Show() override;
  void Hide() override;
  void Close() override;
  // Puts the whole words text on the clipboard and shows the copy tip.
  void OnCopyBtn();

  void Awake() override;
};
