/*
 * Builds the entries in two requests, first the creature in use and then the creatures, and keeps
 * the result in a shared vector that each entry also holds. Entries are copies of a template
 * placed under one root. A change of the creature in use goes through RefreshInfo, which destroys
 * the entries and builds them again from the kept vector. A full refresh is numbered, so
 * overlapping refreshes cannot both add entries.
 */
#include "chain/ui/NFT_TolvansList.h"

#include "chain/api/GameApi.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_TolvansItem.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_TolvansList)

void NFT_TolvansList::Awake() { nft_ui::OnClick(CloseBtn, [this] { OnCloseBtn(); }); }

void NFT_TolvansList::Show() {
  gameObject()->SetActive(true);
  RefreshAbilityList();
}
void NFT_TolvansList::Hide() { gameObject()->SetActive(false); }
void NFT_TolvansList::Close() { engine::Destroy(gameObject()); }
void NFT_TolvansList::OnCloseBtn() { Close(); }

std::vector<NFT_TolvansItem*> NFT_TolvansList::Items() const {
  std::vector<NFT_TolvansItem*> items;
  engine::GameObject* root = AbilityListRoot.get();
  if (!root) return items;
  for (engine::Transform* child : root->transform()->children()) {
    // Destroyed children may still be found under the root, so they are skipped and do not count
    // as entries.
    if (!child->alive() || !child->gameObject()->alive()) continue;
    // The template may sit under the same root. Leaving it out here keeps ClearEntries from
    // destroying the object that Build copies.
    if (auto* item = child->gameObject()->GetComponent<NFT_TolvansItem>(); item && item != AbilityListTemplate.get())
      items.push_back(item);
  }
  return items;
}

void NFT_TolvansList::ClearEntries() {
  // Items returns a separate vector, so destroying objects does not disturb the loop.
  for (NFT_TolvansItem* item : Items()) engine::Destroy(item->gameObject());
}

void NFT_TolvansList::RefreshAbilityList() {
  ClearEntries();
  // Each refresh carries its own number through both requests. If a second one starts, _refresh
  // goes from 1 to 2, and an answer still carrying 1 is dropped at either stage.
  const int refresh = ++_refresh;
  nft_ui::SetLabel(StateText, "Loading\xE2\x80\xA6");
  nft_ui::SetShown(StateText, true);
  engine::Ref<NFT_TolvansList> self(this);
  NFT::API::Game::Instance()->Game_GetUsingTolvan(
      [self, refresh](std::shared_ptr<GameGetUsingTolvanResult> using_) {
        NFT_TolvansList* list = self.get();
        if (!list || refresh != list->_refresh) return;
        // A missing answer: no creature counts as in use.
        std::optional<std::string> usedid;
        if (using_ && using_->data) usedid = *using_->data;
        NFT::API::NFTS::Instance()->NFTS_MyTolvans(
            [self, refresh, usedid](std::shared_ptr<NFTSMyTolvansResult> r) {
              NFT_TolvansList* l = self.get();
              if (!l || refresh != l->_refresh) return;
              // On failure _datas keeps the list of an earlier refresh, if there was one, though
              // its entries have been removed.
              if (!r || !r->success || !r->data) {
                nft_ui::SetLabel(l->StateText, "The list could not be loaded");
                return;
              }
              // A new vector is made instead of changing the old one, so a details screen opened
              // from the earlier list keeps a consistent list and index.
              l->_datas = std::make_shared<std::vector<NFTSData>>(*r->data);
              l->Build(usedid);
            },
            list);
      },
      this);
}

void NFT_TolvansList::RefreshInfo(const std::string& usedid) {
  if (!_datas) return;
  ClearEntries();
  Build(usedid);
}

// Expects _datas to be set and the old entries to be cleared; it only adds.
void NFT_TolvansList::Build(const std::optional<std::string>& usedid) {
  NFT_TolvansItem* templ = AbilityListTemplate.get();
  engine::GameObject* root = AbilityListRoot.get();
  nft_ui::SetLabel(StateText, _datas->empty() ? "No Tolvans yet" : "");
  nft_ui::SetShown(StateText, _datas->empty());
  if (!templ || !root) return;
  for (std::size_t i = 0; i < _datas->size(); ++i) {
    engine::GameObject* copy = engine::Instantiate(templ->gameObject(), root->transform());
    if (!copy) continue;
    // The copy is activated before SetData because an entry fills its card just when it is active
    // in the hierarchy.
    copy->SetActive(true);
    if (auto* item = copy->GetComponent<NFT_TolvansItem>())
      item->SetData(static_cast<int>(i), _datas, usedid.value_or(std::string()));
  }
}
