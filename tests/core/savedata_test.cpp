// Save data: stored form, defaults, clearing, and unreadable records.

#include <gtest/gtest.h>

#include <fstream>

#include "core/GameData.h"
#include "core/Project.h"
#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class SaveDataTest : public tolvan::test::WorldTest {
 protected:
  std::string Key() { return Project::Instance().Setting.GameName + "_SAVE_DATA"; }
};
}  // namespace

TEST_F(SaveDataTest, FreshRecordIsStoredAsCompactJsonInFieldOrder) {
  EXPECT_EQ(ToJsonText(GameData{}),
            R"({"OpenSound":true,"OpenShake":true,"Skins":[],"SkinSelectID":1,"EndType":1,"EndOldGroupID":1,)"
            R"("EndGroupID":1,"EndIndex":0,"AllUnLock":false,"Threats":[],"money":0,"level":1})");
  GameData d;
  d.Skins = {{1, true}, {2, false}};
  d.Threats = {ThreatData(3, 12, false)};
  EXPECT_NE(ToJsonText(d).find(R"("Skins":[{"ID":1,"Active":true},{"ID":2,"Active":false}])"), std::string::npos);
  EXPECT_NE(ToJsonText(d).find(R"("Threats":[{"ID":3,"LevelID":12,"FirstReward":false}])"), std::string::npos);
}

TEST_F(SaveDataTest, FirstStartHasFreshRecordAndWritesNothing) {
  User* u = User::Instance();
  EXPECT_EQ(u->_key(), "TolvanRun_SAVE_DATA");
  EXPECT_EQ(u->Data().level, 1);
  EXPECT_EQ(u->Data().money, 0);
  EXPECT_TRUE(u->Data().OpenSound);
  EXPECT_FALSE(Prefs::HasKey(Key()));
}

TEST_F(SaveDataTest, SaveAndLoadRoundTripThroughTheSettingsFile) {
  User* u = User::Instance();
  u->Data().level = 7;
  u->Data().money = 350;
  u->Data().Skins = {{1, true}, {2, true}};
  u->save();
  Prefs::Reload();  // as after a restart
  u->load();
  EXPECT_EQ(u->Data().level, 7);
  EXPECT_EQ(u->Data().money, 350);
  ASSERT_EQ(u->Data().Skins.size(), 2u);
  EXPECT_TRUE(u->Data().Skins[1].Active);
}

TEST_F(SaveDataTest, MissingKeysKeepDefaults) {
  Prefs::SetString(Key(), R"({"money":12,"level":4})");
  User* u = User::Instance();
  u->load();
  EXPECT_EQ(u->Data().money, 12);
  EXPECT_EQ(u->Data().EndIndex, 0);
  EXPECT_EQ(u->Data().SkinSelectID, 1);
}

TEST_F(SaveDataTest, EmptyStoredTextGivesFreshRecord) {
  Prefs::SetString(Key(), "");
  User* u = User::Instance();
  u->load();
  EXPECT_EQ(u->Data().level, 1);
}

TEST_F(SaveDataTest, ClearStoresFreshRecordButMemoryKeepsOldValuesUntilLoad) {
  User* u = User::Instance();
  u->Data().level = 9;
  u->save();
  u->Clear();
  EXPECT_EQ(u->Data().level, 9);
  u->load();
  EXPECT_EQ(u->Data().level, 1);
}

TEST_F(SaveDataTest, UnreadableRecordIsKeptAsideAndGameStartsFresh) {
  const std::string broken = R"({"money":"lots","level":3})";
  Prefs::SetString(Key(), broken);
  LogCapture log;
  User* u = User::Instance();
  u->load();
  EXPECT_EQ(u->Data().money, 0);
  EXPECT_TRUE(log.Contains("is not readable"));
  bool kept = false;
  for (auto& e : std::filesystem::directory_iterator(DataFolder::Get() / "corrupt")) {
    std::ifstream in(e.path());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    kept = kept || text == broken;
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(Prefs::GetString(Key()), broken) << "loading never writes";
}

TEST_F(SaveDataTest, SaveKeyFollowsGameName) {
  auto dir = tolvan::test::MakeTempDir("assets");
  { std::ofstream(dir / "Project.json") << R"({"Setting": {"GameName": "Other"}})"; }
  User* u = User::Instance();
  u->Data().money = 5;
  u->save();
  Assets::AddRoot(dir);
  EXPECT_EQ(u->_key(), "Other_SAVE_DATA");
  u->load();
  EXPECT_EQ(u->Data().money, 0) << "the other name has its own record";
  std::filesystem::remove_all(dir);
}
