/*
 * Shows one record of a list it shares with the screen that opened it, and lets the player step
 * through that list. The caller stores the list, position and id in use with SetDatas and then
 * calls RefreshInfo, which draws from that state. Stepping and a successful use request change the
 * state and redraw through the same method. While a use request is pending, _lock holds off
 * stepping, a second request and the gain-more button, so the shown creature stays the one the
 * request is about.
 */
#include "chain/ui/NFT_TolvansDetails.h"

#include <algorithm>

#include "chain/api/GameApi.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/NFTUtility.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFTTolvanText.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Renew.h"
#include "chain/ui/NFT_TolvansList.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

TOLVAN_REGISTER_COMPONENT(NFT_TolvansDetails)

namespace {

void SetAll(const NFT_TolvansDetails::Texts& labels, const std::string& text) {
  for (const auto& label : labels) nft_ui::SetLabel(label, text);
}

void FillAll(const NFT_TolvansDetails::Bars& bars, float fill) {
  for (const auto& bar : bars)
    if (engine::Image* img = bar.get()) img->SetFillAmount(fill);
}

}  // namespace

void NFT_TolvansDetails::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(UseBtn, [this] { OnUseBtn(); });
  nft_ui::OnClick(GainMoreBtn, [this] { OnGainMoreBtn(); });
  nft_ui::OnClick(LeftBtn, [this] { OnLeftBtn(); });
  nft_ui::OnClick(RightBtn, [this] { OnRightBtn(); });
  for (const auto& b : UpBtns) nft_ui::OnClick(b, [this] { OnUpBtn(); });
  for (const auto& b : HealthBtns) nft_ui::OnClick(b, [this] { OnHealthBtn(); });
  for (const auto& b : StaminaBtns) nft_ui::OnClick(b, [this] { OnStaminaBtn(); });
}

void NFT_TolvansDetails::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();  // above the list that opened it
}
void NFT_TolvansDetails::Hide() { gameObject()->SetActive(false); }
void NFT_TolvansDetails::Close() { engine::Destroy(gameObject()); }

// Stores the state without drawing anything, so RefreshInfo has to follow. The list is shared, not
// copied, and stays alive here even if the list screen replaces its own.
void NFT_TolvansDetails::SetDatas(int index, Datas datas, std::string usedid) {
  _curIndex = index;
  _datas = std::move(datas);
  _usedid = std::move(usedid);
}

// Null when no list is set or the index lies outside it; callers test for this before use. The
// pointer leads into the shared vector, so it is not kept for later callbacks.
const NFTSData* NFT_TolvansDetails::current() const {
  if (!_datas || _curIndex < 0 || _curIndex >= static_cast<int>(_datas->size())) return nullptr;
  return &(*_datas)[static_cast<size_t>(_curIndex)];
}

void NFT_TolvansDetails::RefreshInfo() {
  const NFTSData* r = current();
  if (!r) return;
  if (NFT_TolvansImage* image = Image.get()) image->SetData(*r);
  // The button is offered just for a creature that is not already in use.
  nft_ui::SetShown(UseBtn, r->ID() != _usedid);
  nft_ui::SetShown(AdvTag, r->type != 0);
  auto properties = r->TolvansProperties();
  SetAll(TokenTexts, r->IDName());
  SetAll(LevelTexts, "LV." + std::to_string(r->level));
  SetAll(EfficiencyTexts, nft_ui::EfficiencyRange(properties.get()));
  SetAll(HealthText, nft_ui::HealthValue(properties.get()));
  SetAll(StaminaTexts, nft_ui::StaminaValue(properties.get()));

  // The bars are emptied first because their value arrives later; if the request fails they stay
  // at 0 instead of showing the previous creature's fill.
  FillAll(StaminaBars, 0);
  engine::Ref<NFT_TolvansDetails> self(this);
  // Runs on the chain client: it completes even if the screen closes, and
  // then finds the screen gone. The bars show the creature in use's stamina.
  std::int64_t full = properties ? properties->stamina : 0;
  NFT::API::Game::Instance()->Game_Stamina([self, full](std::shared_ptr<GameStaminaResult> s) {
    NFT_TolvansDetails* details = self.get();
    if (!details || !s || !s->success) return;
    // The parsed properties are gone by the time the answer arrives, so their stamina alone was
    // captured as a number and is wrapped again here for StaminaFill. It is 0 when the record had
    // no properties.
    TolvansProperties p;
    p.stamina = full;
    FillAll(details->StaminaBars, nft_ui::StaminaFill(s->data, &p));
  });

  FillAll(HealthBars, nft_ui::HealthFill(properties.get(), r->createTime, NFT::Utility::MillisecondNow()));
}

void NFT_TolvansDetails::Step(int by) {
  // The empty list must be turned away before the clamp, whose upper bound would otherwise be -1,
  // below its lower bound of 0.
  if (_lock || !_datas || _datas->empty()) return;
  // Stepping stops at the ends and does not wrap: with 3 creatures at index 2, a step of 1 gives
  // 3, which is clamped back to 2, and the same creature is drawn again.
  _curIndex = std::clamp(_curIndex + by, 0, static_cast<int>(_datas->size()) - 1);
  RefreshInfo();
}

void NFT_TolvansDetails::OnLeftBtn() { Step(-1); }
void NFT_TolvansDetails::OnRightBtn() { Step(1); }

void NFT_TolvansDetails::OnUseBtn() {
  const NFTSData* r = current();
  if (_lock || !r) return;
  _lock = true;
  if (engine::Button* b = UseBtn.get()) b->SetInteractable(false);
  engine::Ref<NFT_TolvansDetails> self(this);
  // The id is copied because the answer comes later, when the record may no longer be the current
  // one or even exist.
  std::string id = r->ID();
  NFT::API::Game::Instance()->Game_SetUsingTolvan(id, [self, id](std::shared_ptr<GameSetUsingTolvanResult> res) {
    NFT_TolvansDetails* details = self.get();
    if (!details) return;
    // Unlocking comes before the result is checked, so a failed request leaves the button usable
    // for another try.
    details->_lock = false;
    if (engine::Button* b = details->UseBtn.get()) b->SetInteractable(true);
    if (!res || !res->success) return;
    // The new id must be stored before RefreshInfo, which compares it with the shown creature to
    // hide the use button. An open list is then rebuilt with the same id.
    details->_usedid = id;
    details->RefreshInfo();
    if (NFT_TolvansList* list = nft_ui::FindUnderRoot<NFT_TolvansList>()) list->RefreshInfo(id);
  });
}

void NFT_TolvansDetails::OnGainMoreBtn() {
  const NFTSData* r = current();
  if (_lock || !r) return;
  // For type 0 a press does nothing.
  if (r->type != 0) engine::SystemServices::OpenURL(NFTConfig::Instance()->discord);
}

void NFT_TolvansDetails::OnUpBtn() { NFT_QuestionMarkTips::ShowTips("TIPS", "coming soon...", false); }

void NFT_TolvansDetails::OnHealthBtn() { nft_ui::ShowScreen<NFT_Renew>(NFT_Renew::kPath); }

void NFT_TolvansDetails::OnStaminaBtn() { nft_ui::ShowScreen<NFT_BuyStamina>(NFT_BuyStamina::kPath); }
