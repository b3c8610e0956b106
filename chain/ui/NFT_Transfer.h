#pragma once
// Withdrawal of USDC from the spending account to the player's wallet: the
// amount is typed (never more than is available), checked on the screen and
// handed to the confirmation as the typed text.

#include <string>

#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Transfer : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Transfer, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Transfer";
  static constexpr const char* kAsset = "USDC";

  engine::Ref<engine::Button> CloseBtn, AllAmountBnt, TranferBtn, DirBtn;
  engine::Ref<engine::GameObject> AssetDropDown;  // shows the one asset; not read
  engine::Ref<engine::InputField> AmountInput;
  engine::Ref<engine::Text> AvailableText;
  TOLVAN_FIELDS(CloseBtn, AllAmountBnt, TranferBtn, DirBtn, AssetDropDown, AmountInput, AvailableText)

  // Activates the screen and asks for the USDC available.
  void Show() override;
  void Hide() override;
  void Close() override;
  // Checks the typed amount and opens the confirmation with it; a refused
  // amount shows why in the message box and nothing is sent.
  void OnTranferBtn();
  void OnAllAmountBnt();
  void OnDirBtn();
  // An amount above the available one becomes the available one.
  void OnAmountInputChanged(const std::string& value);

  void Awake() override;

 private:
  int _refresh = 0;
};
