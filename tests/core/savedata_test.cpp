// Save data: stored form, defaults, clearing, and unreadable records.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>

#include "core/GameData.h"
#include "core/Project.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Checks how the player's record travels between memory and the preferences store, and what
// happens to stored text the game cannot use. Tests either change the data through User and save
// it, or put raw text under the key and call load. Loading fills memory and may keep a copy of the
// text in the data folder, but leaves the stored record as it was.
class SaveDataTest : public tolvan::test::WorldTest {
 protected:
  // Built from the project setting on each call, so it follows the game name in force at that
  // moment.
  std::string Key() { return Project::Instance().Setting.GameName + "_SAVE_DATA"; }
  // The texts kept under corrupt/ in the data folder.
  std::multiset<std::string> KeptRecords() {
    // A multiset, because the tests count how many copies of the same text were kept.
    std::multiset<std::string> out;
    std::error_code ec;
    // With the error code, a corrupt folder that does not exist yet gives an empty range instead
    // of an exception.
    for (auto& e : std::filesystem::directory_iterator(DataFolder::Get() / "corrupt", ec)) {
      std::ifstream in(e.path());
      out.insert(std::string((std::istreambuf_iterator<char>(in)), {}));
    }
    return out;
  }
};
}  // namespace

TEST_F(SaveDataTest, FreshRecordIsStoredAsCompactJsonInFieldOrder) {
  // Compares the whole text, so a renamed, reordered or added field fails here, as does a changed
  // default.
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
  // Creating the user and reading its data must leave the store without a record.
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
  // Only two fields are stored. The others have to come from the defaults, such as SkinSelectID 1,
  // which is not simply zero.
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
  // Well-formed JSON, but money holds text where a number is needed, so the failure lies in the
  // type and not in the syntax.
  const std::string broken = R"({"money":"lots","level":3})";
  Prefs::SetString(Key(), broken);
  LogCapture log;
  User* u = User::Instance();
  u->load();
  EXPECT_EQ(u->Data().money, 0);
  EXPECT_TRUE(log.Contains("is not readable"));
  bool kept = false;
  // No error code here: if no record was kept and the folder is missing, the iterator throws and
  // the test fails.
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
  // Added only after the save, so the 5 lies under the old name. From here the key begins with
  // "Other", where nothing is stored, and load falls back to 0.
  Assets::AddRoot(dir);
  EXPECT_EQ(u->_key(), "Other_SAVE_DATA");
  u->load();
  EXPECT_EQ(u->Data().money, 0) << "the other name has its own record";
  std::filesystem::remove_all(dir);
}

// Values the game cannot use are replaced at load, each with a log line,
// after the record as stored has been kept: a table id that names no row
// takes the table's first row, a level counter below 1 counts as 1.
TEST_F(SaveDataTest, OutOfRangeValuesAreReplacedAfterTheRecordIsKept) {
  // Ids are checked against table rows, so the tables have to be loaded before any record is.
  ASSERT_TRUE(TableDataMgr::Instance()->Init());
  struct Case {
    const char* name;
    const char* stored;
    int endGroup, endIndex, skin, level;
    const char* logLine;  // "" when nothing is replaced
  };
  // A replaced end group also resets the index within it: 99 with index 4 becomes group 1 with
  // index 0, while the valid level 5 stays.
  const Case cases[] = {
      {"in range", R"({"SkinSelectID":2,"EndGroupID":3,"EndIndex":4,"level":5})", 3, 4, 2, 5, ""},
      {"end group past the table", R"({"EndGroupID":99,"EndIndex":4,"level":5})", 1, 0, 1, 5, "EndGroupID 99"},
      {"end group 0", R"({"EndGroupID":0})", 1, 0, 1, 1, "EndGroupID 0"},
      {"skin past the table", R"({"SkinSelectID":7,"level":2})", 1, 0, 1, 2, "SkinSelectID 7"},
      {"skin negative", R"({"SkinSelectID":-1})", 1, 0, 1, 1, "SkinSelectID -1"},
      {"level 0", R"({"level":0})", 1, 0, 1, 1, "level 0"},
      {"level negative", R"({"level":-40})", 1, 0, 1, 1, "level -40"},
  };
  User* u = User::Instance();
  // One user serves all the cases, so each load must start from defaults: the first case sets skin
  // 2, and the second, which stores no skin, expects 1 again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::SetString(Key(), c.stored);
    LogCapture log;
    // The corrupt folder fills up from case to case, so the check is on the increase and not on
    // the total.
    auto keptBefore = KeptRecords().count(c.stored);
    u->load();
    EXPECT_EQ(u->Data().EndGroupID, c.endGroup);
    EXPECT_EQ(u->Data().EndIndex, c.endIndex);
    EXPECT_EQ(u->Data().SkinSelectID, c.skin);
    EXPECT_EQ(u->Data().level, c.level);
    const bool replaced = *c.logLine != '\0';
    if (replaced) {
      EXPECT_TRUE(log.Contains(c.logLine));
    } else {
      EXPECT_FALSE(log.Contains("save record"));
    }
    EXPECT_EQ(KeptRecords().count(c.stored), keptBefore + (replaced ? 1 : 0)) << "kept as stored, first";
    EXPECT_EQ(Prefs::GetString(Key()), c.stored) << "loading never writes the record";
  }
}

// The same broken record met twice leaves two copies, not one overwritten.
TEST_F(SaveDataTest, EveryUnreadableRecordKeepsItsOwnCopy) {
  User* u = User::Instance();
  // The first two texts are identical, so a copy named after its content or its key alone would
  // overwrite the earlier one and leave a count of 1.
  for (const char* broken : {R"({"money":"lots"})", R"({"money":"lots"})", R"({"level":[1]})"}) {
    Prefs::SetString(Key(), broken);
    u->load();
  }
  auto kept = KeptRecords();
  EXPECT_EQ(kept.count(R"({"money":"lots"})"), 2u);
  EXPECT_EQ(kept.count(R"({"level":[1]})"), 1u);
}

TEST_F(SaveDataTest, MoneyAdditionsStopAtTheEndsOfTheRange) {
  struct Case {
    int money, add, expected;
  };
  // INT_MAX - 10 plus 50 does not fit an int and must stop at INT_MAX, likewise INT_MIN + 5 minus
  // 50 at INT_MIN. The last row shows that a value at the limit can still come down.
  const Case cases[] = {
      {100, 50, 150},
      {INT_MAX - 10, 50, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN + 5, -50, INT_MIN},
      {INT_MAX, -1, INT_MAX - 1},
  };
  for (const Case& c : cases) {
    GameData d;
    d.money = c.money;
    d.AddMoney(c.add);
    EXPECT_EQ(d.money, c.expected) << c.money << " + " << c.add;
  }
}
