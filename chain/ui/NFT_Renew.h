#pragma once
// Buys a health potion ("Potion Of Health") for the creature in use, which
// the screen shows on a card, paid from the player's spending account.

#include "chain/ui/NFTPotionPurchase.h"
#include "chain/ui/NFT_TolvansCard.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_Renew : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_Renew, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_Renew";
  static constexpr const char* kProductName = "Potion Of Health";

  engine::Ref<engine::Button> RenewBtn;
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<NFT_TolvansCard> Tolvan;  // the creature in use
  engine::Ref<engine::Text> GJEWText;   // left to the template
  engine::Ref<engine::Text> PriceText;  // the potion's price once known (optional)
  TOLVAN_FIELDS(RenewBtn, CloseBtn, Tolvan, GJEWText, PriceText)

  // Activates the screen, looks the product up again and shows the
  // creature in use (asked for first, then the creatures).
  void Show() override;
  void Hide() override;
  void Close() override;
  void OnRenewBtn();

  const nft_ui::PotionPurchase& purchase() const { return _purchase; }

  void Awake() override;

 private:
  nft_ui::PotionPurchase _purchase{kProductName};
};
