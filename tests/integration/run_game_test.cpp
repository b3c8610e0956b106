// tolvan-run headless from a fresh data folder: the boot reaches level 1 and
// a scripted tap starts the run; the tester's options set the record before
// the boot; --autoplay plays levels in order.

#include "engine/app/Application.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/integration/RunGameSupport.h"

namespace {
class RunGameTest : public tolvan::test::RunGameTest {};
}  // namespace

TEST_F(RunGameTest, AFreshFolderWithoutABackEndReachesLevelOneAndATapStartsTheRun) {
  if (!MachineHasNetwork()) GTEST_SKIP() << "this machine reports no network";
  // The boot's first second and the opening screen's 4 s come before the
  // main screen (frame 300 or so); the tap comes a second after that.
  std::ofstream(dir / "tap.txt") << "# the start area of the main screen\nframe 360 down 540 300\nframe 362 up 540 300\n";
  std::string out;
  ASSERT_EQ(Run("--headless --backend none --seed 1 --frames 480 --input " + tolvan::test::Quote((dir / "tap.txt").string()),
                &out),
            0)
      << out;
  std::string log = Log();
  EXPECT_NE(log.find("levelID  1"), std::string::npos) << log;
  // No back end: no onboarding, and nothing was sent anywhere.
  EXPECT_NE(log.find("no back end: the game starts without a wallet login"), std::string::npos) << log;
  EXPECT_EQ(log.find("Could not resolve host"), std::string::npos) << log;
  auto starts = AnalyticsLines("\"Start\"");
  ASSERT_EQ(starts.size(), 1u) << log;
  EXPECT_NE(starts[0].find("\"part1\":\"1\""), std::string::npos) << starts[0];
  auto save = SaveRecord();
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["level"], 1);
  EXPECT_EQ(save["Skins"].size(), 6u);
}

TEST_F(RunGameTest, TheTestToolsSetTheRecordBeforeTheBootAndTheWipeKeepsTheProtectedStore) {
  std::string out;
  // 360 frames: the boot and the opening screen, then the level loads.
  ASSERT_EQ(Run("--headless --backend none --frames 360 --level 12 --money 500 --end-group 3", &out), 0) << out;
  EXPECT_NE(Log().find("levelID  12"), std::string::npos) << Log();
  auto save = SaveRecord();
  EXPECT_EQ(save["level"], 12);
  EXPECT_EQ(save["money"], 500);
  EXPECT_EQ(save["EndGroupID"], 3);
  EXPECT_EQ(save["EndIndex"], 0);
  // A wallet kept in the protected store, as the chain layer keeps it.
  auto withEngine = [&](auto fn) {
    engine::AppSettings s;
    s.dataDir = data;
    s.consoleLevel = engine::LogLevel::None;
    std::string error;
    ASSERT_TRUE(engine::Application::Initialise(s, &error)) << error;
    fn();
    engine::Application::Shutdown();
  };
  withEngine([] { ASSERT_TRUE(engine::ProtectedStore::Set("NFT_WalletData", "{\"address\":\"kept\"}")); });

  ASSERT_EQ(Run("--headless --backend none --frames 360 --wipe-settings", &out), 0) << out;
  save = SaveRecord();
  EXPECT_EQ(save["level"], 1);
  EXPECT_EQ(save["money"], 0);
  withEngine([] {
    EXPECT_EQ(engine::ProtectedStore::Get("NFT_WalletData"), std::optional<std::string>("{\"address\":\"kept\"}"));
  });
}

TEST_F(RunGameTest, RefusedToolValuesStopBeforeAnythingRuns) {
  std::string out;
  EXPECT_EQ(Run("--headless --backend none --frames 10 --level 0", &out), 2);
  EXPECT_NE(out.find("--level needs a whole number of at least 1"), std::string::npos) << out;
  EXPECT_EQ(Run("--headless --backend none --frames 10 --money -5", &out), 2);
  EXPECT_FALSE(std::filesystem::exists(data / "prefs.json") && SaveRecord().is_object() && SaveRecord()["money"] == -5);
}

TEST_F(RunGameTest, AutoplayFromAFreshFolderWinsLevelsInOrder) {
  if (!MachineHasNetwork()) GTEST_SKIP() << "this machine reports no network";
  std::string out;
  // The embedded back end as a player gets it; four minutes of game time.
  ASSERT_EQ(Run("--headless --autoplay --seed 3 --seconds 240", &out), 0) << out;
  auto done = AnalyticsLines("\"Complete\"");
  ASSERT_GE(done.size(), 3u) << Log();
  for (size_t i = 0; i < done.size(); ++i)
    EXPECT_NE(done[i].find("\"part3\":\"" + std::to_string(i + 1) + "\""), std::string::npos) << done[i];
  auto save = SaveRecord();
  std::string log = Log();
  // Each level left through its success panel advanced the counter by one;
  // the run may end while the last level's panel is still open.
  const size_t left = Count(log, "autoplay taps SucceedUI/CancelBtn");
  EXPECT_TRUE(left == done.size() || left + 1 == done.size()) << left << " of " << done.size();
  EXPECT_EQ(save["level"], static_cast<int>(left) + 1);
  EXPECT_GT(save["money"].get<int>(), 0);
  // A new wallet through the onboarding screens, tapped where a player taps.
  for (const char* step : {"autoplay taps NFT_WalletCreate/RegisterBtn", "注册钱包成功，开始钱包登陆",
                           "autoplay taps NFT_WalletRegister/CompleteBtn", "钱包登陆成功", "autoplay taps NFT_Gift/CLAIMBtn"})
    EXPECT_EQ(Count(log, step), 1u) << step << "\n" << log;
  EXPECT_LT(log.find("autoplay taps NFT_WalletRegister/CompleteBtn"), log.find("levelID  1")) << log;
  EXPECT_GE(left, 3u);
  EXPECT_EQ(Count(log, "autoplay taps SucceedUI/LookBtn"), 0u);  // never a video
}
