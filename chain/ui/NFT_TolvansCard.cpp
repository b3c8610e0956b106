/*
 * Fills a card in one pass from a single record: it picks the source of the picture, then sets the
 * labels from the record and from the properties parsed out of it.
 */
#include "chain/ui/NFT_TolvansCard.h"

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFTTolvanText.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_TolvansCard)

void NFT_TolvansCard::Awake() { nft_ui::SetShown(Icon, false); }

void NFT_TolvansCard::SetData(const NFTSData& data) {
  nft_ui::SetShown(Icon, true);
  if (NFT_TolvansImage* icon = Icon.get()) {
    // The check comes first because SetAvatar ignores a code it cannot compose, which would leave
    // the previous picture beside the new creature's values.
    if (data.avatar && NFT_TolvansImage::IsAvatarCode(*data.avatar)) {
      icon->SetAvatar(*data.avatar);
    } else {
      icon->SetData(data);
    }
  }
  nft_ui::SetLabel(TokenText, data.IDName());
  auto properties = data.TolvansProperties();
  nft_ui::SetLabel(EfficiencyText, nft_ui::EfficiencyRange(properties.get()));
  nft_ui::SetLabel(HealthText, nft_ui::HealthValue(properties.get()));
  nft_ui::SetLabel(StaminaText, nft_ui::StaminaValue(properties.get()));
  nft_ui::SetShown(AdvTag, data.type != 0);
}
