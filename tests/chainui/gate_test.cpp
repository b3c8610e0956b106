// The start-up gate against the development back end: what the service's
// status does (stop, a status that only looks like stop, the lowest allowed
// build), the opening screen's animation and minimum time, a stored wallet
// logging in without onboarding, and a stored wallet the back end refuses.

#include <gtest/gtest.h>

#include "chain/api/NFTApi.h"
#include "chain/ui/ChainScreens.h"
#include "chain/ui/NFT_ForceStop.h"
#include "chain/ui/NFT_ForceUpdate.h"
#include "chain/ui/NFT_OpenScreen.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "chain/ui/NFT_WalletLogin.h"
#include "engine/log/Debug.h"
#include "engine/storage/ProtectedStore.h"
#include "engine/time/Time.h"
#include "tests/chainui/ChainFlowSupport.h"

using namespace engine;
using tolvan::test::ChainFlowTest;

namespace {

class GateTest : public ChainFlowTest {
 protected:
  // Removes every screen, so the next gate starts on an empty screen root.
  void ClearScreens() {
    for (Transform* child : UIRoot::Instance()->transform()->children())
      if (child->gameObject()->name != "UICamera" && child->gameObject()->name != "Splash") Destroy(child->gameObject());
    // The frame lets the removals take effect before the next case looks for screens.
    RunFrames(1);
  }
};

TEST_F(GateTest, TheServiceStatusDecidesBetweenStopUpdateAndOnboarding) {
  // The cases are built from the configured build number, so they stay right when it changes.
  const std::int64_t version = NFTConfig::Instance()->Version;
  enum class Then { Stop, Update, Onboarding };
  struct Case {
    const char* what;
    std::string status;
    std::int64_t minVersion;
    Then then;
  };
  // The status is compared with its letter case, and the lowest allowed build is inclusive:
  // minVersion equal to the own version passes, and only version + 1 asks for an update. The last
  // case meets both conditions and fixes their order.
  const Case cases[] = {
      {"stopped", "stop", 0, Then::Stop},
      {"only the letter case of stop", "STOP", 0, Then::Onboarding},
      {"this very build is the lowest allowed", "running", version, Then::Onboarding},
      {"one build newer is needed", "running", version + 1, Then::Update},
      {"stopped and too old: the stop wins", "stop", version + 1, Then::Stop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearScreens();
    backendServer->SetStatus(c.status, static_cast<int>(c.minVersion));
    tolvan::test::BootStandIn boot;
    // The clock runs on from case to case, so times are measured from this start. The checks at
    // 3.9 s and 4.05 s lie on both sides of the 4-second minimum.
    const float shownAt = Time::time();
    boot.Run();
    ASSERT_TRUE(Showing<NFT_OpenScreen>());
    // The answer comes at once, but nothing follows before the 4 seconds are over.
    ASSERT_TRUE(RunUntilIdle());
    while (Time::time() < shownAt + 3.9f) RunFrames(1);
    EXPECT_TRUE(Showing<NFT_OpenScreen>());
    EXPECT_FALSE(Screen<NFT_ForceStop>() || Screen<NFT_ForceUpdate>() || Screen<NFT_WalletCreate>());
    EXPECT_TRUE(boot.outcomes.empty());
    while (Time::time() < shownAt + 4.05f) RunFrames(1);
    EXPECT_EQ(Screen<NFT_OpenScreen>(), nullptr) << "the opening screen is gone after 4 s";
    EXPECT_EQ(Showing<NFT_ForceStop>(), c.then == Then::Stop);
    EXPECT_EQ(Showing<NFT_ForceUpdate>(), c.then == Then::Update);
    EXPECT_EQ(Showing<NFT_WalletCreate>(), c.then == Then::Onboarding);
    // A stop and an update each report one false, which lets the game start without a login.
    // Onboarding leaves the list empty because the player hasn't decided yet.
    const std::vector<bool> expected = c.then == Then::Onboarding ? std::vector<bool>{} : std::vector<bool>{false};
    EXPECT_EQ(boot.outcomes, expected) << "false once, or nothing yet while the new player is onboarding";
    // Another second would reveal a late second callback.
    RunSeconds(1);
    EXPECT_EQ(boot.outcomes, expected) << "called back once";
  }
}

TEST_F(GateTest, TheStopNoticeStaysAboveLaterScreensUntilItsButton) {
  backendServer->SetStatus("stop", 0);
  auto& gate = Boot();
  RunOpening();
  ASSERT_TRUE(Showing<NFT_ForceStop>());
  EXPECT_EQ(gate.outcomes, std::vector<bool>{false}) << "the game starts below the notice";
  // A screen the game opens afterwards lands below it.
  UIRoot::Instance()->LoadUI<NFT_WalletLogin>("UI/NFT_WalletLogin")->Show();
  RunFrames(1);
  // Later siblings are drawn above earlier ones, so the notice has to be the last child even
  // though the login screen was loaded after it.
  auto& screens = UIRoot::Instance()->transform()->children();
  EXPECT_EQ(screens.back()->gameObject(), Screen<NFT_ForceStop>()->gameObject());
  // Taps on what is below do not get through; the notice's button closes it.
  TapWidget(Screen<NFT_WalletLogin>(), "Panel/ImportBtn");
  TapWidget(Screen<NFT_ForceStop>(), "Panel/DetailsBtn");
  RunFrames(1);
  EXPECT_EQ(Screen<NFT_ForceStop>(), nullptr);
  EXPECT_TRUE(Showing<NFT_WalletLogin>());
  // Closing the notice must not report a second outcome, since the game was already told to start.
  EXPECT_EQ(gate.outcomes, std::vector<bool>{false});
}

TEST_F(GateTest, WithoutAnAnswerFromTheServiceANewPlayerGetsOnboardingAfterTheOpening) {
  // With the back end stopped the status request gets no usable answer. That must not block the
  // start: without a stored wallet the gate goes on to onboarding as it does for a running
  // service.
  backendServer->Stop();
  auto& gate = Boot();
  RunOpening();
  EXPECT_TRUE(Showing<NFT_WalletCreate>());
  EXPECT_TRUE(gate.outcomes.empty());
}

TEST_F(GateTest, TheOpeningPlaysItsFramesOnceAtThirtyASecondAndStaysOnTop) {
  auto* open = UIRoot::Instance()->LoadUI<NFT_OpenScreen>("UI/NFT_OpenScreen");
  ASSERT_NE(open, nullptr);
  // The lower bound also covers the fixed index 6 used below.
  ASSERT_GE(open->loadImages.size(), 24u) << "about 30 frames";
  const int last = static_cast<int>(open->loadImages.size()) - 1;
  // The loops below compare the clock with fixed times such as 0.2 s, so the animation has to
  // start near time zero. No frame may be run in this test before Show.
  open->Show();
  UIRoot::Instance()->LoadUI<NFT_WalletCreate>("UI/NFT_WalletCreate")->Show();  // opened later
  RunFrames(1);
  EXPECT_EQ(UIRoot::Instance()->transform()->children().back(), open->transform()) << "drawn above the others";
  auto* image = open->loadingImage.get();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->sprite, open->loadImages[0]);
  // 0.2 s in: frame 6 (0.2 / 0.0333).
  while (Time::time() < 0.2f - 0.001f) RunFrames(1);
  EXPECT_EQ(open->frameIndex(), 6);
  EXPECT_EQ(image->sprite, open->loadImages[6]);
  // The last frame from (frames - 1) x 0.0333 s on, and held there.
  while (Time::time() < last * NFT_OpenScreen::kFrameSeconds + 0.02f) RunFrames(1);
  // With 30 frames, for example, last is 29 and is reached at about 29 x 0.0333 = 0.97 s. The
  // extra 0.02 s keeps the check clear of the frame's edge.
  EXPECT_EQ(open->frameIndex(), last);
  RunSeconds(2);
  EXPECT_EQ(open->frameIndex(), last) << "played once, not looped";
  EXPECT_EQ(image->sprite, open->loadImages[static_cast<size_t>(last)]);
}

TEST_F(GateTest, ALateCloseOfTheOpeningHappensAtOnceAndASecondCloseWaitsForTheFirst) {
  auto* open = UIRoot::Instance()->LoadUI<NFT_OpenScreen>("UI/NFT_OpenScreen");
  open->Show();
  int first = 0, second = 0;
  RunSeconds(1);
  open->OnComplete = [&] { ++first; };
  open->Close();
  EXPECT_TRUE(open->closing());
  open->OnComplete = [&] { ++second; };  // the one held when the wait ends runs
  open->Close();                          // ignored: a close is pending
  // The close was asked for after 1 s, so about 3 s of the minimum are left. At 3.9 s the screen
  // must still be there, and at 4.1 s it must be gone.
  RunSeconds(2.9);
  EXPECT_NE(Screen<NFT_OpenScreen>(), nullptr);
  RunSeconds(0.2);
  EXPECT_EQ(Screen<NFT_OpenScreen>(), nullptr);
  // The sum shows that one callback ran in all, and the next check that it was the later one.
  EXPECT_EQ(first + second, 1);
  EXPECT_EQ(second, 1);

  // The first screen is destroyed, so the pointer is set to a new one, whose minimum time counts
  // from its own Show.
  open = UIRoot::Instance()->LoadUI<NFT_OpenScreen>("UI/NFT_OpenScreen");
  open->Show();
  RunSeconds(6);
  bool done = false;
  open->OnComplete = [&] { done = true; };
  open->Close();
  // No frame runs after Close, so the callback must have run inside the call.
  EXPECT_TRUE(done) << "after 6 s the close is immediate";
  EXPECT_EQ(Screen<NFT_OpenScreen>(), nullptr);
}

TEST(GateCallback, ASecondOutcomeIsLoggedAndIgnored) {
  std::vector<bool> got;
  LogCapture log;
  auto callback = NFT::Screens::Once([&](bool v) { got.push_back(v); }, "start-up gate");
  auto copy = callback;  // the screens hand it on by value
  callback(true);
  copy(false);
  callback(true);
  // The used-up state is shared between the wrapper and its copy. Of the three calls only the
  // first gets through, and the copy's call and the repeated one each write a log line, which
  // makes two.
  EXPECT_EQ(got, std::vector<bool>{true});
  EXPECT_EQ(log.Count("start-up gate: a second outcome was ignored"), 2);
}

// Adds a wallet registered through the messages alone, without any onboarding screen.
class StoredWalletTest : public GateTest {
 protected:
  // A wallet registered on this device in an earlier run.
  std::string RegisterEarlier() {
    bool done = false;
    // The callback only notes that the answer came. The wallet data read afterwards was put into
    // NFTServer by the register call itself.
    NFT::API::Wallet::Instance()->Wallet_Register(NFTConfig::Instance()->Id(),
                                                  [&](std::shared_ptr<WalletRegisterResult>) { done = true; });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    auto wallet = NFTServer::Instance()->WalletData();
    EXPECT_TRUE(wallet && wallet->data && wallet->data->words);
    return wallet && wallet->data && wallet->data->words ? *wallet->data->words : std::string();
  }
};

TEST_F(StoredWalletTest, AStoredWalletLogsInAtTheNextStartWithoutOnboarding) {
  RegisterEarlier();
  // The address is copied before the boot, so the later comparison doesn't depend on what the gate
  // does with the wallet data.
  const std::string address = *NFTServer::Instance()->WalletData()->data->walletAddress;
  LogCapture log;
  auto& gate = Boot();
  RunOpening();
  EXPECT_EQ(gate.outcomes, std::vector<bool>{true});
  EXPECT_FALSE(Screen<NFT_WalletCreate>() || Screen<NFT_WalletLogin>());
  ASSERT_TRUE(NFTServer::Instance()->LoginData());
  EXPECT_EQ(NFTServer::Instance()->LoginData()->walletAddress, address);
  // The two log lines say that a wallet exists and its login starts, and that the login succeeded.
  EXPECT_TRUE(log.Contains("钱包已存在，开始钱包登录"));
  EXPECT_TRUE(log.Contains("钱包登录成功"));
}

TEST_F(StoredWalletTest, AStoredWalletTheServiceRefusesEndsTheGateAndStaysStored) {
  // A record whose words the back end has never seen.
  const std::string record =
      R"({"code":"0","data":{"walletAddress":"0x0000000000000000000000000000000000000001",)"
      R"("words":"abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"},)"
      R"("msg":"success","success":true})";
  ASSERT_TRUE(NFTServer::Instance()->StoreWalletRecord(record));
  // With the copy in memory cleared, the gate has to read the wallet from the stored record.
  NFTServer::Instance()->SetWalletData(nullptr);
  LogCapture log;
  auto& gate = Boot();
  RunOpening();
  EXPECT_EQ(gate.outcomes, std::vector<bool>{false});
  EXPECT_FALSE(Screen<NFT_WalletCreate>() || Screen<NFT_WalletLogin>()) << "no onboarding for a refused wallet";
  EXPECT_EQ(NFTServer::Instance()->LoginData(), nullptr);
  EXPECT_TRUE(ProtectedStore::Get(NFTServer::kWalletKey)) << "kept for the next start";
  int lines = 0;
  // Counts the log lines that say the wallet login failed; each match adds one.
  for (const auto& line : log.lines()) lines += line.text.find("钱包登录失败") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one clear line";
  // This piece of the record's word list would show up if the words were logged anywhere,
  // including inside a whole request or record.
  EXPECT_FALSE(log.Contains("abandon abandon")) << "the words never reach the log";
}

}  // namespace
