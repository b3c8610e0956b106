// Wallet onboarding on a new device, tapped through as a player does,
// against the development back end: registering (the shown address and
// words, the copy buttons, the first login, the gift), importing by words
// (empty input, exact text, double taps, skipping back), and a registration
// that fails.

#include <gtest/gtest.h>

#include "chain/api/NFTApi.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_Gift.h"
#include "chain/ui/NFT_SignIn.h"
#include "chain/ui/NFT_OpenScreen.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "chain/ui/NFT_WalletLogin.h"
#include "chain/ui/NFT_WalletRegister.h"
#include "engine/log/Debug.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/chainui/ChainFlowSupport.h"

using namespace engine;
using tolvan::test::ChainFlowTest;
using tolvan::test::ReadAll;

namespace {

std::vector<std::string> Words(const std::string& phrase) {
  std::vector<std::string> out;
  std::istringstream in(phrase);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class OnboardingTest : public ChainFlowTest {
 protected:
  // A wallet registered elsewhere: its words, with nothing stored here.
  std::string WalletMadeElsewhere() {
    bool done = false;
    NFT::API::Wallet::Instance()->Wallet_Register(NFTConfig::Instance()->Id(),
                                                  [&](std::shared_ptr<WalletRegisterResult>) { done = true; });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    auto wallet = NFTServer::Instance()->WalletData();
    std::string words = wallet && wallet->data && wallet->data->words ? *wallet->data->words : "";
    NFTServer::Instance()->Clear();
    return words;
  }
};

TEST_F(OnboardingTest, ANewPlayerRegistersSeesAndCopiesTheWalletThenGetsTheGift) {
  auto& gate = Boot();
  RunOpening();
  NFT_WalletCreate* create = Screen<NFT_WalletCreate>();
  ASSERT_TRUE(Showing<NFT_WalletCreate>());

  // Register twice and then the import, all before the answer: one
  // registration, and no import screen (its late answer would be covered).
  create->OnRegisterBtn();
  EXPECT_TRUE(create->locked());
  EXPECT_FALSE(Widget<Button>(create, "Panel/LoginBtn")->IsInteractable()) << "both buttons locked";
  create->OnRegisterBtn();
  create->OnLoginBtn();
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr);
  ASSERT_TRUE(RunUntil([] { return Showing<NFT_WalletRegister>(); }));
  RunFrames(2);
  EXPECT_EQ(RequestCount("wallet:register"), 1);
  EXPECT_EQ(Screen<NFT_WalletCreate>(), nullptr) << "the create screen closed";
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr) << "no import screen over the register screen";
  EXPECT_TRUE(gate.outcomes.empty());

  // The screen shows the stored address and words.
  auto wallet = NFTServer::Instance()->WalletData();
  ASSERT_TRUE(wallet && wallet->data && wallet->data->walletAddress && wallet->data->words);
  const std::string address = *wallet->data->walletAddress, words = *wallet->data->words;
  ASSERT_EQ(Words(words).size(), 12u);
  NFT_WalletRegister* reg = Screen<NFT_WalletRegister>();
  EXPECT_EQ(LabelOf(reg, "Panel/Adress/AdressText"), address);
  EXPECT_EQ(LabelOf(reg, "Panel/Secret/SecretText"), words);
  // Each copy puts exactly the shown text on the clipboard.
  TapWidget(reg, "Panel/Adress/AdressCopyBtn");
  EXPECT_EQ(SystemServices::GetClipboardText(), address);
  ASSERT_TRUE(Showing<NFT_CopyTips>()) << "the copy tip";
  {
    // At the button, and moved in as far as needed to stay on the screen.
    auto tip = dynamic_cast<RectTransform*>(Screen<NFT_CopyTips>()->transform())->GetWorldCorners();
    auto btn = dynamic_cast<RectTransform*>(Object(reg, "Panel/Adress/AdressCopyBtn")->transform())->GetWorldCorners();
    auto screen = UIRoot::Instance()->rectTransform()->GetWorldCorners();
    EXPECT_TRUE(tip[0].x < btn[2].x && tip[2].x > btn[0].x && tip[0].y < btn[2].y && tip[2].y > btn[0].y);
    EXPECT_GE(tip[0].x, screen[0].x - 1e-3f);
    EXPECT_LE(tip[2].x, screen[2].x + 1e-3f);
    EXPECT_NEAR((tip[0].y + tip[2].y) / 2, (btn[0].y + btn[2].y) / 2, 1e-3f);
  }
  TapWidget(reg, "Panel/Secret/SecretCopyBtn");
  EXPECT_EQ(SystemServices::GetClipboardText(), words);

  // Complete: one login (a double tap too), the gate ends with true, the gift opens.
  // The back end's answer is held over the double tap: an answer between the
  // two taps would open the gift under the second one.
  this->gate->Hold();
  QuickDoubleTap(reg, "Panel/CompleteBtn");
  this->gate->Release();
  ASSERT_TRUE(RunUntil([] { return Showing<NFT_Gift>(); }));
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  EXPECT_EQ(RequestCount("wallet:login"), 1);
  EXPECT_EQ(Screen<NFT_WalletRegister>(), nullptr);
  EXPECT_EQ(gate.outcomes, std::vector<bool>{true});
  ASSERT_TRUE(NFTServer::Instance()->LoginData());
  EXPECT_EQ(NFTServer::Instance()->LoginData()->walletAddress, address);
  // The gift card shows the creature in use.
  const std::string inUse = UsingTolvan();
  auto mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data && !mine->data->empty());
  NFT_TolvansCard* card = Screen<NFT_Gift>()->card();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->Icon->gameObject()->activeSelf());
  EXPECT_EQ(card->TokenText->text(), mine->data->front().IDName());
  EXPECT_EQ(mine->data->front().ID(), inUse);

  // Claim: the sign-in offer (a new player has a day to claim), then the gift closes.
  TapWidget(Screen<NFT_Gift>(), "Panel/CLAIMBtn");
  ASSERT_TRUE(RunUntil([] { return Screen<NFT_Gift>() == nullptr; }));
  EXPECT_TRUE(Showing<NFT_SignIn>());
  EXPECT_EQ(gate.outcomes, std::vector<bool>{true}) << "called back once";

  // The words went nowhere but the protected store and the clipboard.
  const auto list = Words(words);
  for (const char* file : {"log.txt", "analytics.jsonl", "prefs.json"}) {
    const std::string text = ReadAll(dataDir / file);
    for (size_t i = 0; i + 1 < list.size(); ++i)
      EXPECT_EQ(text.find(list[i] + " " + list[i + 1]), std::string::npos) << file << " holds the words";
    EXPECT_EQ(text.find(address), std::string::npos) << file << " holds the address";
  }
}

TEST_F(OnboardingTest, ImportSendsTheWordsExactlyAsTypedOnceAtATime) {
  const std::string words = WalletMadeElsewhere();
  ASSERT_FALSE(words.empty());
  const int loginsBefore = RequestCount("wallet:login");
  auto& gate = Boot();
  RunOpening();
  ASSERT_TRUE(Showing<NFT_WalletCreate>());
  TapAndWait(Screen<NFT_WalletCreate>(), "Panel/LoginBtn");
  NFT_WalletLogin* import = Screen<NFT_WalletLogin>();
  ASSERT_TRUE(Showing<NFT_WalletLogin>());
  EXPECT_EQ(Screen<NFT_WalletCreate>(), nullptr);

  // An empty input does nothing.
  TapAndWait(import, "Panel/ImportBtn");
  EXPECT_TRUE(Showing<NFT_WalletLogin>());
  EXPECT_EQ(RequestCount("wallet:login"), loginsBefore);

  // Skip: a fresh create screen, the gate still waiting.
  TapAndWait(import, "Panel/SkipBtn");
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr);
  ASSERT_TRUE(Showing<NFT_WalletCreate>());
  EXPECT_FALSE(Screen<NFT_WalletCreate>()->locked());
  EXPECT_TRUE(gate.outcomes.empty());
  TapAndWait(Screen<NFT_WalletCreate>(), "Panel/LoginBtn");
  import = Screen<NFT_WalletLogin>();
  ASSERT_NE(import, nullptr);

  // A trailing space is sent with it, and the service does not know those
  // words; a second import before the answer sends nothing more.
  TypeInto(import, "Panel/WordsInput", words + " ");
  import->OnImportBtn();
  EXPECT_TRUE(import->locked());
  import->OnImportBtn();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(RequestCount("wallet:login"), loginsBefore + 1);
  EXPECT_EQ(gate.outcomes, std::vector<bool>{false});
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr) << "a failed import ends the gate";
  EXPECT_EQ(NFTServer::Instance()->LoginData(), nullptr);

  // The next start: the exact words log in; two quick taps send one login.
  gate.Run();
  RunOpening();
  TapAndWait(Screen<NFT_WalletCreate>(), "Panel/LoginBtn");
  import = Screen<NFT_WalletLogin>();
  ASSERT_NE(import, nullptr);
  TypeInto(import, "Panel/WordsInput", words);
  QuickDoubleTap(import, "Panel/ImportBtn");
  ASSERT_TRUE(RunUntil([&] { return gate.outcomes.size() == 2; }));
  ASSERT_TRUE(RunUntilIdle());
  RunSeconds(0.5);
  EXPECT_EQ(RequestCount("wallet:login"), loginsBefore + 2);
  EXPECT_EQ(gate.outcomes, (std::vector<bool>{false, true}));
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr);
  ASSERT_TRUE(NFTServer::Instance()->LoginData());
  // The login stored the wallet, so the start after that needs no onboarding.
  auto stored = NFTServer::Instance()->WalletData();
  ASSERT_TRUE(stored && stored->data && stored->data->words);
  EXPECT_EQ(*stored->data->words, words);
}

TEST_F(OnboardingTest, AFailedRegistrationEndsTheGateWithFalse) {
  // A key the registration payload cannot be encrypted with.
  NFTConfig::SetBackendOverride(backendServer->BaseUrl(), std::string("<RSAKeyValue>broken</RSAKeyValue>"));
  LogCapture log;
  auto& gate = Boot();
  RunOpening();
  TapAndWait(Screen<NFT_WalletCreate>(), "Panel/RegisterBtn");
  RunFrames(2);
  EXPECT_EQ(gate.outcomes, std::vector<bool>{false});
  EXPECT_EQ(Screen<NFT_WalletCreate>(), nullptr);
  EXPECT_EQ(Screen<NFT_WalletRegister>(), nullptr);
  EXPECT_TRUE(log.Contains("注册钱包失败"));
  EXPECT_FALSE(ProtectedStore::Get(NFTServer::kWalletKey));
}

TEST_F(OnboardingTest, TheRegisterScreenOffersTheImportUnlessItsLoginIsOut) {
  auto& gate = Boot();
  RunOpening();
  TapAndWait(Screen<NFT_WalletCreate>(), "Panel/RegisterBtn");
  ASSERT_TRUE(Showing<NFT_WalletRegister>());
  NFT_WalletRegister* reg = Screen<NFT_WalletRegister>();
  reg->OnCompleteBtn();
  reg->OnLoginBtn();  // ignored: the login is out
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return !gate.outcomes.empty(); }));
  EXPECT_EQ(gate.outcomes, std::vector<bool>{true});
  EXPECT_EQ(Screen<NFT_WalletLogin>(), nullptr);
}

}  // namespace
