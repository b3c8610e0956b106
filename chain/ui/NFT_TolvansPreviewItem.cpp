/*
 * Shows a creature's name at once and its picture after two steps, asking for the image host and
 * then downloading. SetData stores the record and starts the loading if the entry is active;
 * otherwise OnEnable starts it later from the stored record. The two callers differ in what a
 * failure does to the icon.
 */
#include "chain/ui/NFT_TolvansPreviewItem.h"

#include "chain/api/GameApi.h"
#include "chain/api/NFTUtility.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "chain/ui/NFT_TolvansList.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_TolvansPreviewItem)

void NFT_TolvansPreviewItem::Awake() {
  // The base method runs first because this class extends Button and overrides its Awake; the
  // listener is then added to the button's own click event.
  Button::Awake();
  onClick.AddListener([this] { OnPressed(); });
}

void NFT_TolvansPreviewItem::OnEnable() {
  Button::OnEnable();
  // Enabling clears the icon on failure, while SetData leaves the icon alone.
  if (_data) LoadPicture(true);
}

void NFT_TolvansPreviewItem::SetData(const NFTSData& data) {
  nft_ui::SetLabel(NameText, data.name.value_or(""));
  // Stored before loading, since LoadPicture reads the record from here, and kept for OnEnable
  // when the entry is inactive.
  _data = data;
  if (gameObject()->activeInHierarchy()) LoadPicture(false);
}

void NFT_TolvansPreviewItem::OnPressed() { nft_ui::ShowScreen<NFT_TolvansList>(NFT_TolvansList::kPath); }

void NFT_TolvansPreviewItem::LoadPicture(bool clearOnFailure) {
  if (!_data) return;
  engine::Ref<NFT_TolvansPreviewItem> self(this);
  // A copy, so the address is built from the record of this request even if SetData stores another
  // meanwhile.
  NFTSData record = *_data;
  NFT::API::Config::Instance()->Config_SysResources(
      [self, record, clearOnFailure](std::shared_ptr<ConfigSysResourcesResult> r) {
        NFT_TolvansPreviewItem* item = self.get();
        if (!item) return;
        if (!r || !r->success || !r->data || !r->data->images || !r->data->images->tolvan) {
          if (clearOnFailure) item->SetIcon(nullptr);
          return;
        }
        std::string url = NFT_TolvansImage::PictureUrl(*r->data->images->tolvan, record);
        item->StartCoroutine(NFT::Utility::loadImage(url, [self, clearOnFailure](NFT::Picture picture) {
          NFT_TolvansPreviewItem* it = self.get();
          // Without a picture the icon is touched just when clearing was asked for; SetIcon then
          // receives null and hides it.
          if (!it || (!picture && !clearOnFailure)) return;
          it->SetIcon(std::move(picture));
        }));
      },
      this);
}

void NFT_TolvansPreviewItem::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
  engine::Image* icon = Icon.get();
  if (!icon) return;
  // An icon without a picture would draw a plain box: it is hidden instead.
  nft_ui::SetShown(icon->gameObject(), static_cast<bool>(sprite));
  // Moved after the visibility test above, because a moved-from pointer is empty and would hide
  // the icon.
  icon->sprite = std::move(sprite);
}
