#pragma once
// The wallet's address in full, to receive USDC from elsewhere, with a copy
// button.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Receive : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Receive, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Receive";

  engine::Ref<engine::Button> CloseBtn, CopyAddressBtn;
  engine::Ref<engine::Image> ReceivePic;  // decoration
  engine::Ref<engine::Text> AddressText;
  TOLVAN_FIELDS(CloseBtn, CopyAddressBtn, ReceivePic, AddressText)

  void Show() override;
  void Hide() override;
  void Close() override;
  void OnCopyAddressBtn();

  void Awake() override;
};
