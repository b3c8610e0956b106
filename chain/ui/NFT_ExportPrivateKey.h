#pragma once
// Fetches the wallet's private key from the back end at each showing, shows
// it and copies it. Nothing is kept after the screen closes.

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_ExportPrivateKey : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_ExportPrivateKey, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_ExportPrivateKey";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> CopyBtn;
  engine::Ref<engine::Text> KeyText;
  TOLVAN_FIELDS(CloseBtn, CopyBtn, KeyText)

  // Activates the screen, empties the label and asks for the key.
  void Show() override;
  void Hide() override;
  void Close() override;
  // Copies the key (nothing before it has arrived).
  void OnCopyBtn();

  void Awake() override;
};
