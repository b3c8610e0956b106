#pragma once
// Buys a stamina potion ("Potion Of Stamina") for the creature in use, paid
// from the player's spending account.

#include "chain/ui/NFTPotionPurchase.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_BuyStamina : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_BuyStamina, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_BuyStamina";
  static constexpr const char* kProductName = "Potion Of Stamina";

  engine::Ref<engine::Button> BuyBtn;
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Text> PriceText;  // the potion's price once known (optional)
  TOLVAN_FIELDS(BuyBtn, CloseBtn, PriceText)

  // Activates the screen and looks the product up again.
  void Show() override;
  void Hide() override;
  void Close() override;
  void OnBuyBtn();

  const nft_ui::PotionPurchase& purchase() const { return _purchase; }

  void Awake() override;

 private:
  nft_ui::PotionPurchase _purchase{kProductName};
};
