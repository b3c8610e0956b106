/*
 * Exchanges an amount of kFrom for kTo. Show starts two independent requests, for the balance and
 * for the rate, and _lock counts the answers still due; until it reaches 0 the preview and both
 * amount buttons do nothing. After that Update recomputes the received amount from the typed text
 * and the stored rate. A trade sends the typed text, with _trading blocking a second one until the
 * answer.
 */
#include "chain/ui/NFT_Trade.h"

#include <cstdio>
#include <cstdlib>

#include "chain/api/WithdrawApi.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_Trade)

void NFT_Trade::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(TradeBtn, [this] { OnTradeBtn(); });
  nft_ui::OnClick(MaxBtn, [this] { OnMaxBtn(); });
}

// Works on Decimal values instead of floating point. If either text does not parse, or the product
// cannot be formed, the result is "0.00".
std::string NFT_Trade::Receive(const std::string& typed, const std::string& rate) {
  std::optional<nft_ui::Decimal> amount = nft_ui::TypedAmount(typed), r = nft_ui::ParseDecimal(rate);
  if (!amount || !r) return "0.00";
  std::optional<nft_ui::Decimal> got = nft_ui::Multiply(*amount, *r);
  return got ? nft_ui::FormatDecimal(*got, 0, 8) : "0.00";
}

std::string NFT_Trade::RateLabel(const std::string& rate) {
  // A label only: how many QVT one USDC buys, to about seven digits.
  const double r = std::strtod(rate.c_str(), nullptr);
  char text[64];
  // The rate is inverted for display: a rate of "0.25" gives 1 / 0.25 = 4, so the label reads 1
  // kTo = 4 kFrom. Text that is not a number reads as 0, and the test then avoids dividing by it.
  std::snprintf(text, sizeof text, "%.7g", r > 0 ? 1.0 / r : 0.0);
  return std::string("1") + kTo + " = " + text + kFrom;
}

void NFT_Trade::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  nft_ui::SetLabel(FormBlanceText, "0");
  nft_ui::SetLabel(RateText, "Exchange Rate Loading...");
  // One for each request below. Each answer lowers it before looking at success, so a failed
  // request also counts as finished and cannot leave the screen locked.
  _lock = 2;
  Ref<NFT_Trade> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_AssetsBalance(
      [self](std::shared_ptr<WithdrawAssetsBalanceResult> r) {
        NFT_Trade* screen = self.get();
        if (!screen) return;
        --screen->_lock;
        if (!r || !r->success || !r->data) return;
        for (const auto& asset : *r->data) {
          if (asset.assetsType != kFrom) continue;
          // The full text is kept for the max button, while the label shows the whole part: a
          // balance of "12.75" reads "Balance:12".
          screen->_blance = asset.balance;
          std::optional<nft_ui::Decimal> b = nft_ui::ParseDecimal(asset.balance);
          nft_ui::SetLabel(screen->FormBlanceText, "Balance:" + std::to_string(b ? nft_ui::WholePart(*b) : 0));
          return;
        }
      },
      this);
  NFT::API::Withdraw::Instance()->Withdraw_AssetsExchangeRate(
      kFrom, kTo,
      [self](std::shared_ptr<WithdrawAssetsExchangeRateResult> r) {
        NFT_Trade* screen = self.get();
        if (!screen) return;
        --screen->_lock;
        // A rate that does not parse is not stored, so _rate stays as it was; while it is empty,
        // OnTradeBtn refuses to trade.
        if (!r || !r->success || !r->data || !nft_ui::ParseDecimal(*r->data)) return;
        screen->_rate = *r->data;
        nft_ui::SetLabel(screen->RateText, RateLabel(*r->data));
      },
      this);
}

void NFT_Trade::Hide() { gameObject()->SetActive(false); }

void NFT_Trade::Close() {
  // Closing twice would destroy the object and report the close again, so later calls return here.
  if (_closed) return;
  _closed = true;
  Destroy(gameObject());
  // The callback is moved into a local and the member emptied before the call, so it runs at most
  // once and does not depend on the member while running.
  std::function<void()> onClose = std::move(OnClose);
  OnClose = nullptr;
  if (onClose) onClose();
}

void NFT_Trade::Update() {
  if (_lock > 0) return;
  const std::string typed = FormInput ? FormInput->text() : std::string();
  std::string shown = Receive(typed, _rate);
  // Runs every frame, so the label is set just when its text differs.
  if (nft_ui::Label(BNBText) != shown) nft_ui::SetLabel(BNBText, std::move(shown));
}

void NFT_Trade::OnMaxBtn() {
  if (_lock > 0 || _trading) return;
  // Fills in the stored balance, not the shortened label, so the fraction is not lost.
  if (InputField* f = FormInput.get()) f->SetText(nft_ui::TrimAmount(_blance));
}

void NFT_Trade::SetTrading(bool trading) {
  _trading = trading;
  if (Button* b = TradeBtn.get()) b->SetInteractable(!trading);
}

void NFT_Trade::OnTradeBtn() {
  if (_lock > 0 || _rate.empty() || _trading) return;
  const std::string typed = FormInput ? FormInput->text() : std::string();
  // Checked before SetTrading, so a rejected amount shows its message and leaves the button
  // usable.
  if (std::optional<std::string> error = nft_ui::TypedAmountError(typed)) {
    NFT_QuestionMarkTips::ShowTips("", *error, false);
    return;
  }
  // Set before the request goes out, so further presses are ignored until the answer turns it off.
  SetTrading(true);
  Ref<NFT_Trade> self(this);
  NFT::API::Withdraw::Instance()->Withdraw_AssetsExchange(
      kFrom, typed, kTo,
      [self](std::shared_ptr<WithdrawAssetsExchangeResult> r) {
        NFT_Trade* screen = self.get();
        if (!screen) return;  // closed meanwhile: nothing more is shown
        // Released before the result is examined, so the player can try again after a failure or a
        // missing answer.
        screen->SetTrading(false);
        if (!r) return;
        NFT_QuestionMarkTips::ShowTips("", r->success ? "Exchange Success" : r->msg.value_or(""), true);
      },
      this);
}
