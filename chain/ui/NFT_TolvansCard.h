#pragma once
// The compact creature card: picture, token number, efficiency range,
// health, stamina and the tag of the advanced kind. Used by the list
// entries, the renewal screen and the gift screen. Its picture is hidden
// until the card is given a creature.

#include "protocol/GameRecords.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Text.h"

class NFT_TolvansCard : public engine::Behaviour {
  TOLVAN_COMPONENT(NFT_TolvansCard, engine::Behaviour)
 public:
  engine::Ref<NFT_TolvansImage> Icon;
  engine::Ref<engine::Text> TokenText;
  engine::Ref<engine::Text> EfficiencyText;
  engine::Ref<engine::Text> HealthText;
  engine::Ref<engine::Text> StaminaText;
  engine::Ref<engine::GameObject> AdvTag;
  TOLVAN_FIELDS(Icon, TokenText, EfficiencyText, HealthText, StaminaText, AdvTag)

  // Shows the picture: composed from the avatar code when the record has a
  // usable one, else downloaded.
  void SetData(const NFTSData& data);

  void Awake() override;
};
