// The tester's tool: the save record set before the boot decides the first
// level; a refused value changes nothing; wiping the settings keeps the
// protected store and is not undone by the next save.

#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"
#include "game/LevelTools/TestLevelMono.h"
#include "tests/game/GameFlowTestSupport.h"

using namespace engine;

namespace {
class TestLevelMonoTest : public tolvan::test::GameFlowTest {};
}  // namespace

TEST_F(TestLevelMonoTest, ARecordSetBeforeTheBootIsTheGamesFirstLevel) {
  User::Instance()->load();
  save().EndGroupID = 2;
  save().EndIndex = 5;
  User::Instance()->save();
  ASSERT_TRUE(TestLevelMono::SetRecord(12, 500, 3));
  GameMain::AfterNextInit([] { TestLevelMono::PostEnterGame(); });
  Boot();
  EXPECT_EQ(loadedLevel(), 12);
  EXPECT_EQ(mainUI()->levelText()->text(), "12");
  EXPECT_EQ(mainUI()->diamondText()->text(), "500");
  EXPECT_EQ(save().EndGroupID, 3);
  EXPECT_EQ(save().EndIndex, 0);  // a new end group starts its collection again
  EXPECT_EQ(save().level, 12);
}

TEST_F(TestLevelMonoTest, TheSameEndGroupKeepsItsModelsAndRefusedValuesChangeNothing) {
  User::Instance()->load();
  save().EndGroupID = 2;
  save().EndIndex = 5;
  save().level = 4;
  User::Instance()->save();
  ASSERT_TRUE(TestLevelMono::SetRecord(std::nullopt, std::nullopt, 2));
  EXPECT_EQ(save().EndIndex, 5);
  struct Case {
    std::optional<int> level, money, group;
  };
  const Case refused[] = {{0, 10, 1}, {3, -1, 1}, {3, 10, 0}};
  for (const Case& c : refused) EXPECT_FALSE(TestLevelMono::SetRecord(c.level, c.money, c.group));
  User::Instance()->load();
  EXPECT_EQ(save().level, 4);
  EXPECT_EQ(save().EndGroupID, 2);
}

TEST_F(TestLevelMonoTest, WipingTheSettingsKeepsTheProtectedStoreAndStaysWiped) {
  User::Instance()->load();
  save().level = 9;
  save().money = 321;
  User::Instance()->save();
  Prefs::SetString("SomeOption", "x");
  ASSERT_TRUE(ProtectedStore::Set("NFT_WalletData", "{\"kept\":true}"));
  TestLevelMono::RemoveGameData();
  EXPECT_FALSE(Prefs::HasKey("SomeOption"));
  EXPECT_EQ(save().level, 1);  // the record in memory was read again
  EXPECT_EQ(save().money, 0);
  User::Instance()->save();  // the next save writes the fresh record, not the old one
  Prefs::Reload();
  User::Instance()->load();
  EXPECT_EQ(save().level, 1);
  EXPECT_EQ(save().money, 0);
  ProtectedStore::Reload();
  EXPECT_EQ(ProtectedStore::Get("NFT_WalletData"), std::optional<std::string>("{\"kept\":true}"));
}

TEST_F(TestLevelMonoTest, TheToolComponentJumpsToItsLevelAndIgnoresLevelZero) {
  Boot();
  GameObject* go = GameObject::Create("Tool");
  auto* tool = go->AddComponent<TestLevelMono>();
  EXPECT_EQ(tool->levelID, 1);  // it shows the record
  tool->levelID = 0;
  tool->LoadLevel();
  RunFrames(1);
  EXPECT_EQ(loadedLevel(), 1);
  tool->levelID = 6;
  tool->money = 42;
  tool->groupID = 1;
  tool->LoadLevel();
  RunFrames(1);
  EXPECT_EQ(loadedLevel(), 6);
  EXPECT_EQ(mainUI()->diamondText()->text(), "42");
}
