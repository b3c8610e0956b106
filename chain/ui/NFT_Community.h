#pragma once
// The community screen: three buttons opening the community links of the
// chain configuration (chat server, messenger channel, microblog) in the
// browser.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_Community : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Community, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Community";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> DiscardBtn;
  engine::Ref<engine::Button> TelegramBtn;
  engine::Ref<engine::Button> TweitterBtn;
  TOLVAN_FIELDS(CloseBtn, DiscardBtn, TelegramBtn, TweitterBtn)

  void Show() override;
  void Hide() override;
  void Close() override;
  void OnDiscardBtn();
  void OnDTelegramBtn();
  void OnTweitterBtn();

  void Awake() override;
};
