// The balance, exchange, transfer and receive screens against the
// development back end: rows, totals and the shortened address, the copy
// buttons (the private key only past the wallet-security warning), an
// exchange and a withdrawal that each happen once for a double tap, amounts
// sent exactly as typed, amounts refused on the screen, and screens closed
// while their request is out.

#include <gtest/gtest.h>

#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_AssetItem.h"
#include "chain/ui/NFT_BackupConfirm.h"
#include "chain/ui/NFT_Blance.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Receive.h"
#include "chain/ui/NFT_Trade.h"
#include "chain/ui/NFT_Transfer.h"
#include "chain/ui/NFT_TransferConfirm.h"
#include "engine/system/SystemServices.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

// Drives the money screens with pointer taps against a running back end, then compares what the
// screens show with the balances and request counts on the back end's side. The fixture registers
// and logs in a new player, and a test that needs funds credits them before it opens a screen.
// Closing the answer gate keeps a request unanswered while a second tap or a close is tried; after
// the release, RunUntilIdle lets the answer land before counts and balances are read. The
// AmountText test at the end checks the decimal helpers alone, without the fixture.
class MoneyScreensTest : public tolvan::test::ChainScreenTest {
 protected:
  void SetUp() override {
    ChainScreenTest::SetUp();
    // A failed ASSERT leaves only the function it stands in, so the base's failure has to be
    // looked up here; without a started back end, NewPlayer would have nothing to talk to.
    if (HasFatalFailure()) return;
    address = NewPlayer();
    ASSERT_FALSE(address.empty());
  }
  // Adds the funds on the server object directly, so no client request is sent and an open screen
  // is not told. Call it before opening the screen that should show the amount.
  void Credit(const std::string& asset, const std::string& amount) {
    std::string error;
    ASSERT_TRUE(backendServer->Credit(address, asset, amount, &error)) << error;
  }
  // Opens the screen and waits until its requests are answered. Being non-void it can't use
  // ASSERT, so a null screen is recorded as a failure and still returned. Don't call it while the
  // gate is held: the wait would last until the gate's own 10 s limit lets the answers go.
  template <class T>
  T* Open() {
    T* screen = nft_ui::ShowScreen<T>(T::kPath);
    EXPECT_NE(screen, nullptr);
    EXPECT_TRUE(RunUntilIdle());
    RunFrames(2);
    return screen;
  }
  // Collects the rows in child order, which the tests index by. Destroyed or switched-off children
  // are skipped, so leftovers of an earlier fill don't count.
  static std::vector<NFT_AssetItem*> Rows(GameObject* root) {
    std::vector<NFT_AssetItem*> rows;
    for (Transform* t : root->transform()->children())
      if (t->alive() && t->gameObject()->activeSelf())
        if (auto* item = t->gameObject()->GetComponent<NFT_AssetItem>()) rows.push_back(item);
    return rows;
  }
  // Null when there is no tip and also when one exists but is hidden. Look it up again after each
  // Close rather than keeping the pointer.
  static NFT_QuestionMarkTips* Tip() {
    auto* tips = UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>();
    return tips && tips->gameObject()->activeInHierarchy() ? tips : nullptr;
  }
  // Asks the back end for the wallet account, which is separate from the spending account that
  // Spending reads. Gives an empty string when the answer has no USDC entry, so a missing asset
  // doesn't pass for "0".
  std::string WalletUsdc() {
    auto r = Ask<WalletBlanceResult>([](auto cb) { NFT::API::Wallet::Instance()->Wallet_Balance(cb); });
    if (r && r->data)
      for (const auto& a : *r->data)
        if (a.asset == "USDC") return nft_ui::TrimAmount(a.balance.value_or(""));
    return {};
  }
  std::string Spending(const std::string& asset) { return nft_ui::TrimAmount(Balance(asset)); }
  // Types into the transfer screen and taps its button.
  void TypeAndTransfer(NFT_Transfer* t, const std::string& amount) {
    // The field may change the text as it is set: an amount above the available balance is
    // replaced by that balance. Credit enough first if the typed text must survive.
    t->AmountInput->SetText(amount);
    TapOn(t->TranferBtn.get());
  }

  // The wallet address of this test's player, set in SetUp; Credit pays into its account.
  std::string address;
};

TEST_F(MoneyScreensTest, TheBalanceScreenShowsBothAccountsTheCreaturesAndTheShortAddress) {
  Credit("QVT", "5000");
  Credit("USDC", "2.5");
  NFT_Blance* b = Open<NFT_Blance>();
  ASSERT_NE(b, nullptr);
  auto spending = Rows(b->AssetsListRoot.get());
  ASSERT_EQ(spending.size(), 2u);
  EXPECT_EQ(spending[0]->NameText->text(), "QVT");
  EXPECT_EQ(spending[0]->FreeText->text(), "5000");
  // At 10000 QVT to the dollar, 5000 / 10000 = 0.5, written with eight fixed decimals. The USDC
  // row below shows its 2.5 without padding.
  EXPECT_EQ(spending[0]->toUsdText->text(), "\xE2\x89\x88$0.50000000");
  EXPECT_EQ(spending[1]->NameText->text(), "USDC");
  EXPECT_EQ(spending[1]->toUsdText->text(), "\xE2\x89\x88$2.5");
  auto wallet = Rows(b->WalletListRoot.get());
  ASSERT_EQ(wallet.size(), 1u);
  EXPECT_EQ(wallet[0]->NameText->text(), "USDC");
  EXPECT_EQ(b->BlanceText->text(), "0");
  ASSERT_EQ(address.size(), 42u);
  // Seven characters from each end of the 42 (35 + 7 = 42) around three dots, 17 in all.
  EXPECT_EQ(b->AdressText->text(), address.substr(0, 7) + "..." + address.substr(35));
  // The strip holds the free creature.
  ASSERT_NE(b->TolvansFrame(), nullptr);
  EXPECT_TRUE(b->TolvansFrame()->activeSelf());
  int entries = 0;
  for (Transform* t : b->TolvansRoot->transform()->children())
    if (t->gameObject()->activeSelf() && t->gameObject()->GetComponent<NFT_TolvansPreviewItem>()) ++entries;
  EXPECT_EQ(entries, 1);

  // The tabs.
  EXPECT_TRUE(b->Centralization->activeSelf());
  EXPECT_FALSE(b->Distributed->activeSelf());
  TapOn(b->WalletBtn.get());
  EXPECT_FALSE(b->Centralization->activeSelf());
  EXPECT_TRUE(b->Distributed->activeSelf());

  // The address goes to the clipboard whole.
  TapOn(b->CopyAdressBtn.get());
  EXPECT_EQ(SystemServices::GetClipboardText(), address);
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_CopyTips>(), nullptr);

  // The private key only after the warning's view button.
  SystemServices::SetClipboardText("nothing yet");
  TapAndSettle(b->CopySecretBtn.get());
  auto* warning = UIRoot::Instance()->FindUI<NFT_BackupConfirm>();
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->gameObject()->activeInHierarchy());
  EXPECT_EQ(SystemServices::GetClipboardText(), "nothing yet");
  // The key is not even requested before the warning is accepted. This must be checked before the
  // Ask below, which sends an export request of its own.
  EXPECT_EQ(BackendRequests("wallet:exportKey"), 0);
  TapAndSettle(warning->ViewBtn.get());
  auto key = Ask<WalletExportKeyResult>([](auto cb) { NFT::API::Wallet::Instance()->Wallet_ExportKey(cb); });
  ASSERT_TRUE(key && key->data);
  EXPECT_EQ(SystemServices::GetClipboardText(), *key->data);
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_BackupConfirm>(), nullptr);
  EXPECT_EQ(GameFiles().find(*key->data), std::string::npos) << "the key is in no log or file";
}

TEST_F(MoneyScreensTest, TheAddressIsShortenedOnlyWhenThatMakesItShorter) {
  const std::string a42 = "0x" + std::string(40, 'a').replace(0, 5, "12345").replace(35, 5, "vwxyz");
  EXPECT_EQ(NFT_Blance::ShortAddress(a42), a42.substr(0, 7) + "..." + a42.substr(35));
  // Shortening gives 7 + 3 + 7 = 17 characters, so a text of 17 would gain nothing and stays
  // whole.
  EXPECT_EQ(NFT_Blance::ShortAddress("0x123456789abcdef"), "0x123456789abcdef") << "17 characters";
  EXPECT_EQ(NFT_Blance::ShortAddress("0xabc"), "0xabc");
  EXPECT_EQ(NFT_Blance::ShortAddress(""), "");
}

TEST_F(MoneyScreensTest, Exchanging5000QvtGivesHalfAUsdcOnceForADoubleTap) {
  Credit("QVT", "5000");
  NFT_Blance* b = Open<NFT_Blance>();
  TapAndSettle(b->ExchangeBNBBtn.get());
  auto* trade = UIRoot::Instance()->FindUI<NFT_Trade>();
  ASSERT_NE(trade, nullptr);
  ASSERT_TRUE(trade->ready());
  EXPECT_EQ(trade->RateText->text(), "1USDC = 10000QVT");
  EXPECT_EQ(trade->FormBlanceText->text(), "Balance:5000");
  trade->FormInput->SetText("500");
  RunFrames(2);
  // 500 x 0.0001 = 0.05; after the max button, 5000 x 0.0001 = 0.5.
  EXPECT_EQ(trade->BNBText->text(), "0.05");
  TapOn(trade->MaxBtn.get());
  EXPECT_EQ(trade->FormInput->text(), "5000");
  RunFrames(2);
  EXPECT_EQ(trade->BNBText->text(), "0.5");

  // With the answer held back, the second tap surely falls while the first exchange is still out.
  // Without the gate a quick answer could come between the taps, and the test would no longer try
  // the double tap.
  gate->Hold();
  TapOn(trade->TradeBtn.get());
  EXPECT_TRUE(trade->trading());
  TapOn(trade->TradeBtn.get());
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("assets:exchange"), 1);
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->ContextText->text(), "Exchange Success");
  EXPECT_EQ(Spending("QVT"), "0");
  EXPECT_EQ(Spending("USDC"), "0.5");
  Tip()->Close();

  // Closing the exchange reloads the balance screen.
  TapAndSettle(trade->CloseBtn.get());
  RunFrames(2);
  auto rows = Rows(b->AssetsListRoot.get());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->FreeText->text(), "0");
  EXPECT_EQ(rows[1]->FreeText->text(), "0.5");
}

TEST_F(MoneyScreensTest, TheExchangeRefusesBadAmountsAndWaitsForItsRate) {
  Credit("QVT", "5000");
  gate->Hold();
  // Shown directly instead of through Open, which would wait for answers the gate is holding.
  auto* trade = nft_ui::ShowScreen<NFT_Trade>(NFT_Trade::kPath);
  RunFrames(3);
  EXPECT_EQ(trade->RateText->text(), "Exchange Rate Loading...");
  trade->FormInput->SetText("100");
  TapOn(trade->TradeBtn.get());
  TapOn(trade->MaxBtn.get());
  EXPECT_EQ(trade->FormInput->text(), "100") << "max waits for the balance";
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("assets:exchange"), 0) << "trade before the rate does nothing";

  for (const char* bad : {"0", "-1", "1e3", "0.123456789", ""}) {
    trade->FormInput->SetText(bad);
    TapOn(trade->TradeBtn.get());
    ASSERT_NE(Tip(), nullptr) << bad;
    // Closed in each round, so the tip found in the next one was raised by that round's amount.
    Tip()->Close();
    RunFrames(1);
  }
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("assets:exchange"), 0);

  // Closed while its exchange is out: the answer shows nothing.
  trade->FormInput->SetText("100");
  // The screen closes before the release, so the answer arrives with no screen left to report to.
  gate->Hold();
  TapOn(trade->TradeBtn.get());
  trade->Close();
  RunFrames(2);
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>(), nullptr);
}

TEST_F(MoneyScreensTest, WithdrawingHalfAUsdcQuotesTheFeeThenMovesAmountPlusFeeOnce) {
  Credit("USDC", "2.5");
  NFT_Transfer* t = Open<NFT_Transfer>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->AvailableText->text(), "2.5");

  gate->Hold();
  TypeAndTransfer(t, "0.5");
  auto* confirm = UIRoot::Instance()->FindUI<NFT_TransferConfirm>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->TransferText->text(), "0.5 USDC");
  EXPECT_TRUE(confirm->locked()) << "inert until the fee is quoted";
  // A tap on the locked confirmation must be dropped, not kept for later: after the release only
  // the fee has been asked for and the apply count is still 0.
  TapOn(confirm->ConfirmBtn.get());
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("withdraw:apply"), 0);
  EXPECT_EQ(confirm->FeeText->text(), "0.01 USDC");
  EXPECT_FALSE(confirm->locked());

  // The confirmation is destroyed when the withdrawal succeeds, so its life is followed through a
  // Ref; the raw pointer must not be used after that.
  Ref<NFT_TransferConfirm> ref(confirm);
  gate->Hold();
  TapOn(confirm->ConfirmBtn.get());
  TapOn(confirm->ConfirmBtn.get());
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("withdraw:apply"), 1);
  EXPECT_FALSE(ref) << "done: the confirmation closes";
  // 2.5 - 0.5 - 0.01 fee = 1.99. The wallet receives the full 0.5, since the fee comes on top of
  // the amount.
  EXPECT_EQ(Spending("USDC"), "1.99");
  EXPECT_EQ(WalletUsdc(), "0.5");
  EXPECT_EQ(t->AvailableText->text(), "1.99") << "the transfer screen shows what is left";
}

TEST_F(MoneyScreensTest, TheTypedAmountIsSentByteForByte) {
  Credit("USDC", "2000000");
  NFT_Transfer* t = Open<NFT_Transfer>();
  // An amount that shows any trip through a float: single precision would turn it into
  // 1234567.875.
  TypeAndTransfer(t, "1234567.89");
  ASSERT_TRUE(RunUntilIdle());
  auto* confirm = UIRoot::Instance()->FindUI<NFT_TransferConfirm>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->form().amount, "1234567.89");
  EXPECT_EQ(confirm->TransferText->text(), "1234567.89 USDC");
  TapAndSettle(confirm->ConfirmBtn.get());
  EXPECT_EQ(Tip(), nullptr);
  EXPECT_EQ(WalletUsdc(), "1234567.89");
  // 2000000 - 1234567.89 - 0.01 fee = 765432.10, with the trailing zero trimmed.
  EXPECT_EQ(Spending("USDC"), "765432.1");
  auto records = Ask<WithdrawUserRecordsResult>(
      [](auto cb) { NFT::API::Withdraw::Instance()->Withdraw_UserRecords({}, cb); });
  ASSERT_TRUE(records && records->data && records->data->list && records->data->list->size() == 1u);
  EXPECT_EQ(nft_ui::TrimAmount(records->data->list->front().amount.value_or("")), "1234567.89");
}

TEST_F(MoneyScreensTest, AmountsThatAreNotPlainPositiveDecimalsAreRefusedOnTheScreen) {
  Credit("USDC", "10");
  NFT_Transfer* t = Open<NFT_Transfer>();
  const struct {
    const char* typed;
    const char* why;
  } cases[] = {{"0", "above 0"}, {"-1", "digits"}, {"1e3", "digits"}, {"0.123456789", "8 decimal"},
               {"", "Enter an amount"}, {"1.", "digits"}, {" 1", "digits"}};
  for (const auto& c : cases) {
    TypeAndTransfer(t, c.typed);
    ASSERT_NE(Tip(), nullptr) << c.typed;
    EXPECT_NE(Tip()->ContextText->text().find(c.why), std::string::npos) << c.typed << ": " << Tip()->ContextText->text();
    EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_TransferConfirm>(), nullptr) << c.typed;
    Tip()->Close();
    RunFrames(1);
  }
  // Requests are counted only once things are quiet, so one started by a refused amount would have
  // reached the log by now.
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("withdraw:queryFee"), 0);
  EXPECT_EQ(BackendRequests("withdraw:apply"), 0);

  // More than is available becomes the available amount; other text stays.
  t->AmountInput->SetText("99");
  // No frame runs between setting and reading, so the replacement has to happen while the text is
  // being set.
  EXPECT_EQ(t->AmountInput->text(), "10");
  t->AmountInput->SetText("-5");
  EXPECT_EQ(t->AmountInput->text(), "-5");
  // One step of the eighth decimal below the 10 available: it must neither be rounded up nor
  // replaced.
  t->AmountInput->SetText("9.99999999");
  EXPECT_EQ(t->AmountInput->text(), "9.99999999");
  TapOn(t->AllAmountBnt.get());
  EXPECT_EQ(t->AmountInput->text(), "10");

  TapOn(t->DirBtn.get());
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->ContextText->text(), "coming soon...");
}

TEST_F(MoneyScreensTest, ARefusedWithdrawalKeepsTheConfirmationWithTheBackEndsMessage) {
  Credit("USDC", "10");
  NFT_Transfer* t = Open<NFT_Transfer>();
  // A well-formed positive amount, so it passes the screen's own check and the refusal has to come
  // from the back end.
  TypeAndTransfer(t, "0.05");  // below the smallest withdrawal
  ASSERT_TRUE(RunUntilIdle());
  auto* confirm = UIRoot::Instance()->FindUI<NFT_TransferConfirm>();
  ASSERT_NE(confirm, nullptr);
  TapAndSettle(confirm->ConfirmBtn.get());
  ASSERT_NE(Tip(), nullptr);
  EXPECT_FALSE(Tip()->ContextText->text().empty());
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_TransferConfirm>(), nullptr);
  // Unlocked again, so the player can retry or leave, and the balance below shows that neither
  // amount nor fee was taken.
  EXPECT_FALSE(confirm->locked());
  EXPECT_EQ(Spending("USDC"), "10");
}

TEST_F(MoneyScreensTest, TheReceiveScreenShowsAndCopiesTheWholeAddress) {
  NFT_Receive* r = Open<NFT_Receive>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->AddressText->text(), address);
  TapOn(r->CopyAddressBtn.get());
  EXPECT_EQ(SystemServices::GetClipboardText(), address);
}

TEST(AmountText, DecimalsStayExact) {
  using namespace nft_ui;
  // Dereferences the parse result unchecked, so pass it only text that ParseDecimal accepts.
  auto d = [](const char* t) { return *ParseDecimal(t); };
  EXPECT_EQ(FormatDecimal(Add(d("1.5"), d("2.25")), 0, 8), "3.75");
  EXPECT_EQ(FormatDecimal(*Multiply(d("500"), d("0.0001")), 0, 8), "0.05");
  // Eighteen significant digits, more than a double can hold, survive the multiplication; the
  // result needs twelve decimals.
  EXPECT_EQ(FormatDecimal(*Multiply(d("9999999999.99999999"), d("0.0001")), 0, 12), "999999.999999999999");
  EXPECT_EQ(FormatDecimal(DivideByPowerOfTen(d("5000"), 4), 8, 8), "0.50000000");
  // The digit beyond the limit is rounded, not cut off, which would give 0.001. WholePart does
  // cut: 12.9 gives 12.
  EXPECT_EQ(FormatDecimal(d("0.0015"), 3, 3), "0.002");
  EXPECT_EQ(WholePart(d("12.9")), 12);
  EXPECT_EQ(TrimAmount("2.50000000"), "2.5");
  EXPECT_EQ(TrimAmount("1234567.89"), "1234567.89");
  // Text that is no number comes back unchanged.
  EXPECT_EQ(TrimAmount("n/a"), "n/a");
  for (const char* bad : {"", "-1", "+1", "1e3", "1.", ".5", " 1", "1,5", "0x10"})
    EXPECT_FALSE(ParseDecimal(bad)) << bad;
  // A true result means an error. The limits are ten digits before the point and eight after it,
  // so 9999999999.99999999 just fits, while eleven digits or nine decimals are refused below.
  for (const char* ok : {"1", "0.00000001", "9999999999.99999999", "1234567.89"})
    EXPECT_FALSE(TypedAmountError(ok)) << ok;
  for (const char* bad : {"0", "0.000000000", "0.123456789", "12345678901", "1e3", "-1"})
    EXPECT_TRUE(TypedAmountError(bad)) << bad;
}

}  // namespace
