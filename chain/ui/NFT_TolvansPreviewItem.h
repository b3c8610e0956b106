#pragma once
// A small pressable entry of the balance screen's creature strip: the
// creature's downloaded picture and name. Pressing it opens the creature
// list. The image host is asked for at every use (not kept, unlike the
// creature pictures).

#include <optional>

#include "protocol/GameRecords.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class NFT_TolvansPreviewItem : public engine::Button {
  TOLVAN_COMPONENT(NFT_TolvansPreviewItem, engine::Button)
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Text> CountText;  // left to the template
  TOLVAN_FIELDS(Icon, NameText, CountText)

  // Shows the name and, when the entry is active, downloads the picture (a
  // failed download keeps the icon as it was).
  void SetData(const NFTSData& data);
  // Opens the creature list.
  void OnPressed();

  const std::optional<NFTSData>& data() const { return _data; }

  void Awake() override;
  void OnEnable() override;

 private:
  // Asks for the image host, then downloads; `clearOnFailure` puts the
  // result into the icon even when nothing arrived.
  void LoadPicture(bool clearOnFailure);
  void SetIcon(std::shared_ptr<engine::Sprite> sprite);

  std::optional<NFTSData> _data;
};
