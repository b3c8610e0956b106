/*
 * Settles a won level with the back end and turns the answer into one of several panels. Show
 * starts this once: Settle loads the creatures to set _active, asks for the earnings and hands
 * them to OnSettled, which counts the amount up or picks the panel for the refusal. _active has to
 * be set before the earnings request goes out, as OnSettled reads it. Callbacks hold a Ref and do
 * nothing once the screen is gone; Close is the one place that runs OnComplete.
 */
#include "chain/ui/NFT_Result.h"

#include "chain/api/GameApi.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/ShopApi.h"
#include "chain/api/WithdrawApi.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_Renew.h"
#include "core/MonoTimer.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Result)

void NFT_Result::Awake() {
  nft_ui::OnClick(SkipBtn, [this] { OnSkipBtn(); });
  nft_ui::OnClick(JionDiscordBtn, [this] { OnJionDiscordBtn(); });
  nft_ui::OnClick(ReplenishStaminaBtn, [this] { OnReplenishStaminaBtn(); });
  nft_ui::OnClick(RestoreHealthBtn, [this] { OnRestoreHealthBtn(); });
  nft_ui::OnClick(DiscordBtn, [this] { OnDiscordBtn(); });
  nft_ui::OnClick(DiscordBtn2, [this] { OnDiscordBtn(); });
  nft_ui::OnClick(WithdrawBtn, [this] { OnWithdrawBtn(); });
}

void NFT_Result::Show() {
  gameObject()->SetActive(true);
  // _settling is never reset, so showing the screen again after Hide neither repeats the request
  // nor hides the skip button, even if the first attempt failed.
  if (_settling) return;  // one settlement per screen, that is per won level
  _settling = true;
  nft_ui::SetShown(SkipBtn, false);
  Ref<NFT_Result> self(this);
  // The timer runs apart from the settlement, so a missing answer cannot leave the player without
  // a way out.
  MonoTimer::Start(
      kSkipAfterSeconds, nullptr,
      [self] {
        if (self) nft_ui::SetShown(self->SkipBtn, true);
      },
      gameObject());
  RefreshTopRewardText(true);
  Settle();
}

void NFT_Result::Hide() { gameObject()->SetActive(false); }

void NFT_Result::Close() {
  if (_closed) return;
  _closed = true;
  Destroy(gameObject());
  // Moved to a local, so the call below no longer depends on the destroyed screen, and cleared
  // explicitly because a moved-from std::function is in an unspecified state.
  std::function<void()> complete = std::move(OnComplete);
  OnComplete = nullptr;
  if (complete) complete();
}

void NFT_Result::Settle() {
  Ref<NFT_Result> self(this);
  NFT::API::NFTS::Instance()->NFTS_MyTolvans(
      [self](std::shared_ptr<NFTSMyTolvansResult> list) {
        NFT_Result* screen = self.get();
        if (!screen) return;
        if (!list || !list->success || !list->data) {
          // Without the creatures the panel cannot be chosen: no settlement.
          Debug::LogError("NFT_Result: the creature list could not be loaded; the level is not settled");
          return;
        }
        // Recomputed from this list: one creature of type 1 is enough to select panels 2 and 4
        // over 3 and 5.
        screen->_active = false;
        for (const NFTSData& creature : *list->data)
          if (creature.type == kAdvancedType) screen->_active = true;
        NFT::API::Game::Instance()->Game_EarnedCalculation(
            [self](std::shared_ptr<GameEarnedCalculationResult> r) {
              if (!self || !r) return;
              // A missing code becomes an empty string, which matches neither refusal code.
              self->OnSettled(r->success, r->code.value_or(""), r->data);
            },
            screen);
      },
      this);
}

void NFT_Result::OnSettled(bool success, const std::string& code, std::int64_t amount) {
  nft_ui::SetShown(SkipBtn, true);
  if (success) {
    nft_ui::SetLabel(RewardText, "0");
    Ref<NFT_Result> self(this);
    MonoTimer::Start(
        kCountUpSeconds,
        [self, amount](float left) {
          if (!self) return;
          // The share of the amount so far, whole; in 64 bits, so no amount overflows.
          const double shown = (1.0 - static_cast<double>(left)) * static_cast<double>(amount);
          // left is taken as the share of time remaining: with 800 earned and left at 0.25, the
          // label shows 0.75 * 800 = 600. The closing callback writes the exact amount, since
          // fractions are cut off here.
          nft_ui::SetLabel(self->RewardText, std::to_string(static_cast<std::int64_t>(shown)));
        },
        [self, amount] {
          if (self) nft_ui::SetLabel(self->RewardText, std::to_string(amount));
        },
        gameObject());
    ShowPanel(_active ? 4 : 5);
    // Asked again after settling, and without clearing, so the earlier balance stays visible until
    // the new one arrives.
    RefreshTopRewardText(false);
  } else if (code == kHealthUsedUp) {
    ShowPanel(_active ? 2 : 3);
  } else if (code == kStaminaUsedUp) {
    ShowStaminaPanel();
  }
}

void NFT_Result::ShowStaminaPanel() {
  Ref<NFT_Result> self(this);
  NFT::API::Shop::Instance()->Shop_productList(
      [self](std::shared_ptr<ShopProductListResult> r) {
        NFT_Result* screen = self.get();
        if (!screen) return;
        if (!r || !r->success || !r->data) return screen->ShowPanel(1);
        for (const ProductData& p : *r->data) {
          if (!p.productName || *p.productName != kStaminaPotion) continue;
          // Cooling down takes a non-empty unit and a duration of at least 1; a duration of 0
          // leads to panel 0.
          const bool coolingDown = p.coolDownTime && p.coolDownTime->unit && !p.coolDownTime->unit->empty() &&
                                   p.coolDownTime->duration >= 1;
          return screen->ShowPanel(coolingDown ? 1 : 0);
        }
      },
      this);
}

void NFT_Result::ShowPanel(int index) {
  // ResultTypes is filled from outside this code and may hold fewer panels; an index beyond it
  // shows nothing.
  if (index < 0 || index >= static_cast<int>(ResultTypes.size())) return;
  nft_ui::SetShown(ResultTypes[static_cast<std::size_t>(index)], true);
}

int NFT_Result::shownPanel() const {
  for (std::size_t i = 0; i < ResultTypes.size(); ++i)
    if (GameObject* p = ResultTypes[i].get(); p && p->activeSelf()) return static_cast<int>(i);
  return -1;
}

std::string NFT_Result::TopText(const std::string& balance) {
  std::optional<nft_ui::Decimal> b = nft_ui::ParseDecimal(balance);
  // A balance that does not parse as a number is passed through unchanged, with zero dollars
  // beside it.
  if (!b) return balance + "=$0.000";
  return nft_ui::FormatDecimal(*b, 0, 8) + "=$" + nft_ui::FormatDecimal(nft_ui::DivideByPowerOfTen(*b, 4), 3, 3);
}

void NFT_Result::RefreshTopRewardText(bool isClear) {
  if (isClear) nft_ui::SetLabel(TopRewardText, "0=$0");
  Ref<NFT_Result> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_AssetsBalance([self](std::shared_ptr<WithdrawAssetsBalanceResult> r) {
    if (!self || !r || !r->success || !r->data) return;
    for (const auto& asset : *r->data) {
      if (asset.assetsType != "QVT") continue;
      nft_ui::SetLabel(self->TopRewardText, TopText(asset.balance));
      return;
    }
  });
}

void NFT_Result::OnSkipBtn() { Close(); }
void NFT_Result::OnJionDiscordBtn() { SystemServices::OpenURL(NFTConfig::Instance()->discord); }
void NFT_Result::OnDiscordBtn() { SystemServices::OpenURL(NFTConfig::Instance()->discord); }
void NFT_Result::OnReplenishStaminaBtn() { nft_ui::ShowScreen<NFT_BuyStamina>(NFT_BuyStamina::kPath); }
void NFT_Result::OnRestoreHealthBtn() { nft_ui::ShowScreen<NFT_Renew>(NFT_Renew::kPath); }
void NFT_Result::OnWithdrawBtn() { NFT::Screens::ShowByName("NFT_Blance"); }
