// Tuning tables: the mapping file, the six readers, lookups, and files that
// are missing or broken.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "core/TableDataMgr.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Most tests here share one path: take ValidTables, change an entry or two, write the set out with
// UseTables, and then call Init on the manager. The asset root has to be in place before Init,
// because that call reads the mapping first and then lets the readers parse in a fixed order.
// Results are checked through lookups, InitError and captured log lines. The fixture remembers the
// folders it wrote and deletes them in TearDown. Two tests near the end work on a reader and a
// helper directly, without the manager or files.
const char* kMapping =
    R"({"tables": ["GroupTable", "LevelTable", "ParamTable", "SkinShopTable", "EndGroupTable", "SpecialLevelTable"]})";

// A small, complete set of table files.
std::map<std::string, std::string> ValidTables() {
  // The LevelTable IDs run 3, 1, 2 on purpose: a test can then tell file order from sorted order.
  // Each table has at least one row, so an empty table after Init means that it was not parsed.
  return {
      {"MappingTable", kMapping},
      {"GroupTable", R"({"tables": [{"ID": 7, "Pre": [], "Post": [8], "ResGroupName": ["a", "b"]},
                                    {"ID": 8, "Pre": [7], "Post": [], "ResGroupName": ["c"]}]})"},
      {"LevelTable", R"({"tables": [{"ID": 3, "LevelType": 1, "GroupNumber": 4, "StarGroup": [7], "EndGroup": [8]},
                                    {"ID": 1, "LevelType": 2, "GroupNumber": 2, "StarGroup": [7], "EndGroup": [8]},
                                    {"ID": 2, "LevelType": 3, "GroupNumber": 3, "StarGroup": [7], "EndGroup": [8]}]})"},
      {"ParamTable", R"({"tables": [{"ID": 2, "Value": "3"}]})"},
      {"SkinShopTable", R"({"tables": [{"ID": 1, "life": 1, "cost": 0, "video": 0}]})"},
      {"EndGroupTable", R"({"tables": [{"ID": 1, "DecorateRes": "scenery", "SkyColor": "8ED8FF",
                                        "FogColor": "CDEFFF", "FogColorCamera": "B9E6FF"}]})"},
      {"SpecialLevelTable", R"({"tables": [{"ID": 1, "RequireLevel": 5, "FirstReward": 100, "HumanNumber": 4,
                                            "LevelID": 2}]})"},
  };
}

class TablesTest : public tolvan::test::WorldTest {
 protected:
  // Writes the files into an asset folder that overrides the project's.
  void UseTables(const std::map<std::string, std::string>& files) {
    auto root = tolvan::test::MakeTempDir("tables");
    std::filesystem::create_directories(root / "Cfg");
    // The stream is a temporary, so each file is flushed and closed at the end of its statement,
    // before Init can read it. The key "GroupTable" becomes Cfg/GroupTable.json.
    for (const auto& [name, text] : files) std::ofstream(root / "Cfg" / (name + ".json")) << text;
    Assets::AddRoot(root);
    roots_.push_back(root);
  }
  // The folders go first and the base class runs last, the reverse of the order in which they were
  // set up.
  void TearDown() override {
    for (auto& r : roots_) std::filesystem::remove_all(r);
    WorldTest::TearDown();
  }
  TableDataMgr* Tables() { return TableDataMgr::Instance(); }

 private:
  // One entry per UseTables call. A test may call it several times, and each folder must be
  // deleted.
  std::vector<std::filesystem::path> roots_;
};

}  // namespace

// UseTables is not called, so this reads the project's own files. The expected gap value and the
// number of skins come from that data and must change with it.
TEST_F(TablesTest, ShippedTablesLoadWithTheirLogLinesInReaderOrder) {
  LogCapture log;
  ASSERT_TRUE(Tables()->Init()) << Tables()->InitError();
  EXPECT_TRUE(Tables()->IsReady());
  std::vector<std::string> lines;
  for (const auto& l : log.lines()) lines.push_back(l.text);
  std::vector<std::string> expected = {"解析end  ",    "GroupTable",    "LevelTable",       "ParamTable",
                                       "SkinShopTable", "EndGroupTable", "SpecialLevelTable"};
  // The comparison covers the whole log: one opening line and then one line per reader. Any
  // further line logged during Init fails the test.
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(Tables()->GetValues<LevelTable>().empty());
  ASSERT_NE(Tables()->GetValue<ParamTable>(kParamInterstitialGap), nullptr);
  EXPECT_EQ(Tables()->GetValue<ParamTable>(kParamInterstitialGap)->Value, "2");
  EXPECT_EQ(Tables()->GetValues<SkinShopTable>().size(), 6u);
}

TEST_F(TablesTest, RowsKeepFileOrderAndAreFoundById) {
  UseTables(ValidTables());
  ASSERT_TRUE(Tables()->Init()) << Tables()->InitError();
  const auto& levels = Tables()->GetValues<LevelTable>();
  ASSERT_EQ(levels.size(), 3u);
  // The rows come back as 3, 1, 2, just as they stand in the file.
  EXPECT_EQ(levels[0].ID, 3);
  EXPECT_EQ(levels[1].ID, 1);
  EXPECT_EQ(levels[2].ID, 2);

  const LevelTable* l3 = Tables()->GetValue<LevelTable>(3);
  ASSERT_NE(l3, nullptr);
  EXPECT_EQ(l3->GroupNumber, 4);
  EXPECT_EQ(l3->StarGroup, std::vector<int>{7});
  const GroupTable* g7 = Tables()->GetValue<GroupTable>(7);
  ASSERT_NE(g7, nullptr);
  EXPECT_EQ(g7->ResGroupName, (std::vector<std::string>{"a", "b"}));
  const SpecialLevelTable* s = Tables()->GetValue<SpecialLevelTable>(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->HumanNumber, 4);
  EXPECT_EQ(Tables()->GetValue<EndGroupTable>(1)->FogColorCamera, "B9E6FF");
  // An unknown ID gives null and not an empty row, so callers must test the pointer before using
  // it.
  EXPECT_EQ(Tables()->GetValue<LevelTable>(99), nullptr);
  // The text of a file stays available unchanged after its rows have been parsed.
  EXPECT_EQ(Tables()->GetContent("ParamTable"), R"({"tables": [{"ID": 2, "Value": "3"}]})");
}

TEST_F(TablesTest, UnknownKeysAreIgnoredAndMissingKeysStayEmpty) {
  auto files = ValidTables();
  files["ParamTable"] = R"({"tables": [{"ID": 5, "Value": "x", "Comment": "not a column"}, {"ID": 6}]})";
  // This row has nothing but its ID and an unknown key. It still loads, with 0 for the missing
  // number and empty lists.
  files["LevelTable"] = R"({"tables": [{"ID": 1, "Extra": [1, 2]}]})";
  UseTables(files);
  ASSERT_TRUE(Tables()->Init()) << Tables()->InitError();
  EXPECT_EQ(Tables()->GetValue<ParamTable>(5)->Value, "x");
  EXPECT_EQ(Tables()->GetValue<ParamTable>(6)->Value, "");
  // The replaced file hides the shipped one completely. Rows of the two are not merged, so the gap
  // parameter is not found here.
  EXPECT_EQ(Tables()->GetValue<ParamTable>(kParamInterstitialGap), nullptr);
  const LevelTable* l = Tables()->GetValue<LevelTable>(1);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->LevelType, 0);
  EXPECT_TRUE(l->StarGroup.empty());
}

TEST_F(TablesTest, ExtraMappedFileIsKeptAsTextAndNotParsed) {
  auto files = ValidTables();
  files["MappingTable"] =
      R"({"tables": ["GroupTable", "LevelTable", "ParamTable", "SkinShopTable", "EndGroupTable", "SpecialLevelTable",
                     "Notes"]})";
  // This text would fail as JSON, so Init can succeed only if it leaves the file unparsed.
  files["Notes"] = "free text, not a table";
  UseTables(files);
  LogCapture log;
  ASSERT_TRUE(Tables()->Init()) << Tables()->InitError();
  EXPECT_EQ(Tables()->GetContent("Notes"), "free text, not a table");
  EXPECT_EQ(log.Count("tableData is null"), 0);
}

// A later manager (after an engine restart) given what an earlier complete
// Init read takes those rows over while every file reads the same, and
// parses again as soon as one file differs.
TEST_F(TablesTest, InitTakesOverTheEarlierRowsOnlyWhileTheFilesAreUnchanged) {
  auto files = ValidTables();
  UseTables(files);
  ASSERT_TRUE(Tables()->Init()) << Tables()->InitError();
  // Holding this pointer keeps the first contents alive after the manager has moved on to others.
  std::shared_ptr<const TableDataMgr::Contents> earlier = Tables()->SharedContents();
  ASSERT_NE(earlier, nullptr);

  ASSERT_TRUE(Tables()->Init(earlier)) << Tables()->InitError();
  // This compares addresses, not rows: the same object proves that nothing was parsed again.
  EXPECT_EQ(Tables()->SharedContents(), earlier);
  EXPECT_EQ(Tables()->GetValue<ParamTable>(2)->Value, "3");

  files["ParamTable"] = R"({"tables": [{"ID": 2, "Value": "4"}]})";
  UseTables(files);  // a later root overrides the earlier one
  ASSERT_TRUE(Tables()->Init(earlier)) << Tables()->InitError();
  // The earlier object is still held, so a new one cannot have the same address by chance.
  EXPECT_NE(Tables()->SharedContents(), earlier);
  EXPECT_EQ(Tables()->GetValue<ParamTable>(2)->Value, "4");
  EXPECT_EQ(earlier->helper.TryGetReader<ParamTable>()->GetValue(2)->Value, "3");  // untouched

  // A broken file is reported, whatever was read before.
  files["LevelTable"] = "{not json";
  UseTables(files);
  // Earlier contents are no fallback. After a failure the manager has nothing to share, although
  // the rows passed in would have been usable.
  EXPECT_FALSE(Tables()->Init(earlier));
  EXPECT_FALSE(Tables()->IsReady());
  EXPECT_EQ(Tables()->SharedContents(), nullptr);
}

// Every way Init can stop: it reports why, keeps the tables parsed before
// the failure and leaves the failing table and the later ones empty.
TEST_F(TablesTest, BrokenDataStopsInitWithAClearError) {
  struct Case {
    const char* name;
    std::string file;     // file to replace ("" = none)
    std::string text;     // its new text
    const char* error;    // fragment of the error
    int parsedBefore;     // readers (in order) that still have their rows
  };
  const std::string mappingWithoutSkins =
      R"({"tables": ["GroupTable", "LevelTable", "ParamTable", "EndGroupTable", "SpecialLevelTable"]})";
  // The last number follows the reader order Group, Level, Param, SkinShop, EndGroup,
  // SpecialLevel. Without SkinShopTable in the mapping, three tables parse before the stop. A
  // listed but missing file gives 0 even though two good names precede it, because the listed
  // files are collected before the first reader runs.
  const Case cases[] = {
      {"mapping omits a table", "MappingTable", mappingWithoutSkins, "table SkinShopTable could not be read", 3},
      {"mapping names a missing file", "MappingTable",
       R"({"tables": ["GroupTable", "LevelTable", "Nope"]})", "table file Cfg/Nope listed in Cfg/MappingTable is missing",
       0},
      {"mapping is not JSON", "MappingTable", "{tables:", "table mapping file Cfg/MappingTable is not valid", 0},
      {"table is not JSON", "LevelTable", "[1, 2", "table LevelTable could not be read", 1},
      {"column of the wrong type", "ParamTable", R"({"tables": [{"ID": 2, "Value": 2}]})",
       "table ParamTable could not be read: tables: Value: expected a string", 2},
      {"duplicate id", "EndGroupTable", R"({"tables": [{"ID": 1}, {"ID": 1}]})", "two rows with ID 1", 4},
      {"empty file", "SpecialLevelTable", "", "table SpecialLevelTable could not be read", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a full, valid set. Its newer root also covers the broken file that the
    // previous case left in place.
    auto files = ValidTables();
    files[c.file] = c.text;
    UseTables(files);
    LogCapture log;
    // The manager is used again from case to case, so a failing Init must also clear the rows of
    // the run before. The case with 0 tables after the one with 3 depends on this.
    EXPECT_FALSE(Tables()->Init());
    EXPECT_FALSE(Tables()->IsReady());
    EXPECT_NE(Tables()->InitError().find(c.error), std::string::npos) << Tables()->InitError();
    bool errorLogged = false;
    for (const auto& l : log.lines()) errorLogged |= l.level == LogLevel::Error;
    EXPECT_TRUE(errorLogged);
    const size_t counts[] = {Tables()->GetValues<GroupTable>().size(), Tables()->GetValues<LevelTable>().size(),
                             Tables()->GetValues<ParamTable>().size(), Tables()->GetValues<SkinShopTable>().size(),
                             Tables()->GetValues<EndGroupTable>().size(),
                             Tables()->GetValues<SpecialLevelTable>().size()};
    // With parsedBefore 2, readers 0 and 1 must have rows and readers 2 to 5 must have none.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(counts[i] > 0, i < c.parsedBefore) << "reader " << i;
  }
}

TEST_F(TablesTest, UnlistedOrEmptyTableIsLoggedByName) {
  auto files = ValidTables();
  // The file exists and is listed, but its empty text counts as no table data.
  files["SpecialLevelTable"] = "";
  UseTables(files);
  LogCapture log;
  EXPECT_FALSE(Tables()->Init());
  EXPECT_TRUE(log.Contains("tableData is null. name: SpecialLevelTable"));
}

TEST_F(TablesTest, ReaderAddsNothingFromATableWithADuplicate) {
  TableDataReader<ParamTable> reader("ParamTable");
  ASSERT_TRUE(reader.DeserializeObject(R"({"tables": [{"ID": 1, "Value": "a"}]})"));
  std::string error;
  // The valid row 2 stands before the clashing row 1, so it would slip in if rows were added one
  // by one. The clash is with a row from the earlier call: a reader keeps its rows between calls,
  // and IDs must be unique across them.
  EXPECT_FALSE(reader.DeserializeObject(R"({"tables": [{"ID": 2, "Value": "b"}, {"ID": 1, "Value": "c"}]})", &error));
  EXPECT_EQ(error, "two rows with ID 1");
  ASSERT_EQ(reader.GetValues().size(), 1u);
  EXPECT_EQ(reader.GetValue(1)->Value, "a");
  EXPECT_EQ(reader.GetValue(2), nullptr);
  EXPECT_EQ(reader.ResName(), "ParamTable");
  EXPECT_EQ(reader.Type(), std::type_index(typeid(ParamTable)));
}

TEST_F(TablesTest, HelperRegistersSixReadersAndRefusesASecondForOneClass) {
  TableDataHelper helper;
  std::vector<std::string> order;
  // The six readers exist as soon as the helper is built, before any data is read.
  for (auto* r : helper.Ordered()) order.push_back(r->ResName());
  EXPECT_EQ(order, (std::vector<std::string>{"GroupTable", "LevelTable", "ParamTable", "SkinShopTable",
                                             "EndGroupTable", "SpecialLevelTable"}));
  EXPECT_NE(helper.TryGetReader<SkinShopTable>(), nullptr);
  LogCapture log;
  // The class is the key, so a second reader for LevelTable is refused with a log line and the
  // list stays at six.
  EXPECT_FALSE(helper.Add(std::make_unique<TableDataReader<LevelTable>>("LevelTable")));
  EXPECT_EQ(helper.Ordered().size(), 6u);
  EXPECT_TRUE(log.Contains("a second table reader for LevelTable"));
}

TEST_F(TablesTest, LookupsBeforeInitFindNothing) {
  EXPECT_EQ(Tables()->GetValue<LevelTable>(1), nullptr);
  EXPECT_TRUE(Tables()->GetValues<GroupTable>().empty());
  // The path has no file extension, and it can be asked for without an instance or a finished
  // Init.
  EXPECT_EQ(TableDataMgr::GetResPath("LevelTable"), "Cfg/LevelTable");
}
