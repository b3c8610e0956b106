/*
 * Ties one list entry to a position in the shared creature list. SetData keeps that position, the
 * list and the id in use, and copies its own record, which the use button later reads. A
 * successful use request rebuilds the whole list, replacing this entry, and then updates the hub.
 * The details button passes the same list and position on, so the details screen can step through
 * all creatures.
 */
#include "chain/ui/NFT_TolvansItem.h"

#include "chain/api/GameApi.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Main.h"
#include "chain/ui/NFT_TolvansDetails.h"
#include "chain/ui/NFT_TolvansList.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_TolvansItem)

std::function<void()>& NFT_TolvansItem::RefreshHubEnergy() {
  // Created empty at the first call and returned by reference, so one side can assign the hook and
  // another call it; it is tested before the call because it may be unset.
  static std::function<void()> hook;
  return hook;
}

void NFT_TolvansItem::Awake() {
  nft_ui::OnClick(UseBtn, [this] { OnUseBtn(); });
  nft_ui::OnClick(DetailsBtn, [this] { OnDetailsBtn(); });
}

void NFT_TolvansItem::SetData(int index, Datas datas, std::string usedid) {
  _curIndex = index;
  _datas = std::move(datas);
  _usedid = std::move(usedid);
  // Cleared first so that an index outside the list leaves no record from an earlier call; the
  // buttons' handlers and the drawing below then have a plain test for it.
  _data.reset();
  if (_datas && index >= 0 && index < static_cast<int>(_datas->size())) _data = (*_datas)[static_cast<size_t>(index)];
  if (!_data) return;
  // The card is filled just when the entry is active in the hierarchy, so whoever creates an entry
  // has to activate it before calling SetData.
  if (gameObject()->activeInHierarchy())
    if (NFT_TolvansCard* card = Tolvan.get()) card->SetData(*_data);
  nft_ui::SetShown(UseBtn, _usedid != _data->ID());
}

void NFT_TolvansItem::OnUseBtn() {
  if (_lock || !_data) return;
  _lock = true;
  if (engine::Button* b = UseBtn.get()) b->SetInteractable(false);
  engine::Ref<NFT_TolvansItem> self(this);
  std::string id = _data->ID();
  NFT::API::Game::Instance()->Game_SetUsingTolvan(
      id,
      [self, id](std::shared_ptr<GameSetUsingTolvanResult> r) {
        NFT_TolvansItem* item = self.get();
        if (!item) return;
        item->_lock = false;
        if (engine::Button* b = item->UseBtn.get()) b->SetInteractable(true);
        if (!r || !r->success) return;
        // The entry's own state is updated before the list is rebuilt, because RefreshInfo
        // destroys the current entries, this one included. The steps after it use no member of the
        // entry.
        item->_usedid = id;
        if (NFT_TolvansList* list = nft_ui::FindUnderRoot<NFT_TolvansList>()) list->RefreshInfo(id);
        // The hub's stamina button depends on the kind of creature in use.
        if (NFT_Main* main = NFT_Main::Instance()) main->RefreshEnergyBtn();
        if (auto& hub = RefreshHubEnergy()) hub();
      },
      this);
}

void NFT_TolvansItem::OnDetailsBtn() {
  if (_lock) return;
  NFT_TolvansDetails* details = nft_ui::FindOrLoad<NFT_TolvansDetails>(NFT_TolvansDetails::kPath);
  if (!details) return;
  details->Show();
  // Must come before RefreshInfo, which draws from these values; a details screen that was already
  // open would otherwise show its old creature.
  details->SetDatas(_curIndex, _datas, _usedid);
  details->RefreshInfo();
}
