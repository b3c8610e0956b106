// Cross-checks of the tables and the level configuration: a small sound
// data set, and one fault at a time that the checks must name.

#include <gtest/gtest.h>

#include <functional>

#include "core/TableDataMgr.h"
#include "game/LevelConfig/LevelDataValidator.h"
#include "tests/game/LevelTestSupport.h"
#include "tests/support/TestWorld.h"

using tolvan::test::MakeLevelRow;

using namespace engine;

namespace {

// One mutable data set: the tables and the level configuration that go into the validator
// together. A test builds its own and changes it in place, so a fault put in by one case can't
// reach the next.
struct Data {
  LevelTableSet tables;
  LevelGroupConfigList config;

  // The result of the lookup is dereferenced unchecked, so the name must already be in the
  // configuration. A case that renames a group can't reach it here by its old name afterwards.
  LevelGroupConfig& Group(const std::string& name) { return *config.GetConfig(name); }
  // Returns the row itself for changing, the first one with this ID. An unknown ID throws, so a
  // mistyped number in a case stops the test instead of leaving the data unbroken.
  GroupTable& Row(int id) {
    for (auto& g : tables.groups)
      if (g.ID == id) return g;
    throw std::out_of_range("no group row");
  }
};


// Pre lists the groups that may come before this one and Post those that may follow. ResGroupName
// holds the configuration names the row can use, and each must exist in the configuration.
GroupTable MakeRow(int id, std::vector<int> pre, std::vector<int> post, std::vector<std::string> names) {
  GroupTable g;
  g.ID = id;
  g.Pre = std::move(pre);
  g.Post = std::move(post);
  g.ResGroupName = std::move(names);
  return g;
}

// Adds a group that passes the checks as it stands: a length above 0 and one road part with a
// template name. Names are not compared with those already there, which the duplicate name case
// relies on. Finish with the returned reference before adding another group, since growing the
// list can move its records.
LevelGroupConfig& AddGroup(LevelGroupConfigList& list, const std::string& name, float length = 30) {
  LevelGroupConfig& g = list.lst.emplace_back();
  g.GroupName = name;
  g.Length = length;
  auto& road = g.PartRoadLst.emplace_back();
  road.ResName = "road_15";
  return g;
}

// Two normal levels, one diamond level and one challenge level over a graph
// start 1 -> middles 2, 3 -> join 4 -> end 5; end groups 1, 2 and 20.
Data SoundData() {
  Data d;
  // The third number is the count of groups in a run of the level. Start, joining and end group
  // take three of them, so level 1 (3) has no middle step, level 50 (4) has one, level 2 (5) has
  // two and level 3 (6) has three.
  d.tables.levels = {MakeLevelRow(1, 1, 3, {1}, {5}), MakeLevelRow(2, 2, 5, {1}, {5}), MakeLevelRow(3, 1, 6, {1}, {5}),
                     MakeLevelRow(50, 3, 4, {1}, {5})};
  // A joining group is one that is in the Post of the group before it and in the Pre of the end
  // group. After group 1 that is {2, 3, 4} against {4}, which leaves just 4. The checks want
  // exactly one, so widening the Pre of row 5 or a Post here can make sound data faulty.
  d.tables.groups = {MakeRow(1, {}, {2, 3, 4}, {"start"}), MakeRow(2, {1, 2, 3}, {2, 3, 4}, {"middle_a"}),
                     MakeRow(3, {1, 2, 3}, {2, 3, 4}, {"middle_b", "middle_c"}), MakeRow(4, {1, 2, 3}, {2, 3, 4}, {"join"}),
                     MakeRow(5, {4}, {}, {"end"})};
  // Row 20 is needed besides 1 and 2 because it dresses the challenge levels.
  for (int id : {1, 2, 20}) {
    EndGroupTable e;
    e.ID = id;
    e.DecorateRes = "scenery_" + std::to_string(id);
    e.SkyColor = "8ED8FF";
    e.FogColor = "CDEFFF";
    // Lower case on purpose beside the two upper case colours: both must pass.
    e.FogColorCamera = "b9e6ff";
    d.tables.endGroups.push_back(e);
  }
  // The challenge entry must point at a level of type 3, here level 50, which also stays out of
  // the normal sequence 1..3.
  SpecialLevelTable s;
  s.ID = 1;
  s.LevelID = 50;
  s.HumanNumber = 5;
  d.tables.specialLevels = {s};
  ParamTable gap;
  gap.ID = 2;
  // Parameters are stored as text, so the checks have to parse this one as a whole number.
  gap.Value = "2";
  d.tables.params = {gap};

  for (const char* name : {"start", "middle_a", "middle_b", "middle_c", "join", "end"}) AddGroup(d.config, name);
  auto& gate = d.Group("middle_a").PartAdditionPropLst.emplace_back();
  gate.ResName = "gate";
  gate.AddType = TeamCountChangeEnum::Cheng;
  // The highest value allowed, so the sound data also covers the upper edge of 1..99.
  gate.Value = 99;
  // Gives the group a height that a squad can still climb; the case with 55 raises this same field
  // past the limit.
  d.Group("middle_b").Layer = 4;
  for (int id : {1, 2, 20}) {
    // The finish of an end group is found by the name "end_" plus its ID, and the GroupID of its
    // animal part must repeat that ID.
    auto& end = AddGroup(d.config, "end_" + std::to_string(id), 60);
    auto& animals = end.PartEndAnimalLst.emplace_back();
    animals.ResName = "end_animal_" + std::to_string(id);
    animals.GroupID = id;
  }
  AddGroup(d.config, "end_step", 120).PartEndStepLst.emplace_back().ResName = "end_step";
  return d;
}

// The sound set has end groups 1, 2 and 20; fill 3..19 so the cycle 1..20 is whole.
Data CompleteSoundData() {
  Data d = SoundData();
  for (int id = 3; id < 20; ++id) {
    // A copy of row 1 with a new ID, so rows 3..19 share its colours and "scenery_1". Only the
    // configuration name and the animal part differ by ID.
    EndGroupTable e = d.tables.endGroups[0];
    e.ID = id;
    d.tables.endGroups.push_back(e);
    auto& end = AddGroup(d.config, "end_" + std::to_string(id), 60);
    auto& animals = end.PartEndAnimalLst.emplace_back();
    animals.ResName = "end_animal_" + std::to_string(id);
    animals.GroupID = id;
  }
  return d;
}

// Runs the checks with their default options. The result has one text per problem and is empty for
// sound data.
std::vector<std::string> Check(const Data& d) { return LevelDataValidator(d.tables, d.config).Run(); }

// Puts each problem on its own indented line for the message of a failed expectation.
std::string Lines(const std::vector<std::string>& problems) {
  std::string s;
  for (const auto& p : problems) s += "  " + p + "\n";
  return s;
}

class ValidateTest : public tolvan::test::WorldTest {};

}  // namespace

// The base for the fault cases: they only look for their own message among the results, so a false
// alarm on sound data would show up here and not there.
TEST_F(ValidateTest, SoundDataHasNoProblem) {
  Data d = CompleteSoundData();
  auto problems = Check(d);
  EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// One fault per case; the checks name it.
TEST_F(ValidateTest, EachFaultIsNamed) {
  struct Case {
    const char* name;
    // Applies the fault to a data set made for this case alone.
    std::function<void(Data&)> breakIt;
    // A part of the message is enough, so a case may leave out the group name in front.
    const char* problem;
  };
  // Parts are counted from 1 in messages: PartAdditionPropLst[0] is "gate 1". Level rows are
  // picked by position, so levels[1] is level 2 and levels[3] is level 50. Giving levels[1] the ID
  // 4 leaves 1, 3 and 4, hence a sequence 1..4 without 2.
  const Case cases[] = {
      {"gate value 0", [](Data& d) { d.Group("middle_a").PartAdditionPropLst[0].Value = 0; },
       "group configuration \"middle_a\": gate 1: Value 0 is outside 1..99"},
      {"gate value 100", [](Data& d) { d.Group("middle_a").PartAdditionPropLst[0].Value = 100; },
       "gate 1: Value 100 is outside 1..99"},
      {"gate operation unknown",
       [](Data& d) { d.Group("middle_a").PartAdditionPropLst[0].AddType = static_cast<TeamCountChangeEnum>(5); },
       "gate 1: AddType 5 is not 1, 2, 3 or 4"},
      {"group name without configuration", [](Data& d) { d.Row(3).ResGroupName.push_back("middle_z"); },
       "group 3: group configuration \"middle_z\" does not exist"},
      {"empty name list", [](Data& d) { d.Row(2).ResGroupName.clear(); }, "group 2: ResGroupName is empty"},
      {"post names a missing row", [](Data& d) { d.Row(2).Post.push_back(77); },
       "group 2: Post names group 77, which has no row"},
      {"pre names a missing row", [](Data& d) { d.Row(5).Pre.push_back(78); },
       "group 5: Pre names group 78, which has no row"},
      {"start group missing", [](Data& d) { d.tables.levels[0].StarGroup = {9}; },
       "level 1: start group 9 has no row in the group table"},
      {"empty end list", [](Data& d) { d.tables.levels[0].EndGroup.clear(); }, "level 1: EndGroup is empty"},
      {"two joining groups", [](Data& d) { d.Row(5).Pre = {4, 3}; },
       "level 1 (start 1, end 5): after group 1 there are 2 joining groups (3, 4)"},
      {"no joining group", [](Data& d) { d.Row(5).Pre = {9}; d.tables.groups.push_back(MakeRow(9, {}, {}, {"join"})); },
       "level 1 (start 1, end 5): after group 1 there is no joining group"},
      {"gap in the normal sequence", [](Data& d) { d.tables.levels[1].ID = 4; },
       "level table: level 2 of the normal sequence 1..4 is missing"},
      {"challenge level inside the sequence", [](Data& d) { d.tables.levels[1].LevelType = 3; },
       "level 2: a challenge level inside the normal sequence 1..3"},
      {"unknown level type", [](Data& d) { d.tables.levels[3].LevelType = 4; }, "level 50: LevelType 4 is not 1, 2 or 3"},
      {"end group row missing", [](Data& d) { d.tables.endGroups.erase(d.tables.endGroups.begin() + 1); },
       "end group 2: no row in the end group table"},
      {"end group finish missing", [](Data& d) { d.Group("end_2").GroupName = "end_two"; },
       "end group 2: group configuration \"end_2\" does not exist"},
      {"end animals of another group", [](Data& d) { d.Group("end_2").PartEndAnimalLst[0].GroupID = 3; },
       "group configuration \"end_2\": end animal part has GroupID 3 instead of 2"},
      {"end group without end animals", [](Data& d) { d.Group("end_1").PartEndAnimalLst.clear(); },
       "group configuration \"end_1\": no end animal part"},
      {"colour that does not parse", [](Data& d) { d.tables.endGroups[0].FogColor = "#CDEFFF"; },
       "end group 1: FogColor \"#CDEFFF\" is not a colour"},
      {"challenge dressing missing",
       [](Data& d) {
         // Removed by ID because rows 3..19 were appended after row 20, so it is not the last one.
         std::erase_if(d.tables.endGroups, [](const EndGroupTable& e) { return e.ID == 20; });
       },
       "end group table: row 20, which dresses challenge levels, is missing"},
      {"end steps missing", [](Data& d) { d.Group("end_step").PartEndStepLst.clear(); },
       "group configuration \"end_step\": no end step part"},
      {"interstitial gap missing", [](Data& d) { d.tables.params.clear(); },
       "parameter table: row 2 (interstitial gap) is missing"},
      {"interstitial gap not a number", [](Data& d) { d.tables.params[0].Value = "2 levels"; },
       "parameter 2: \"2 levels\" is not a whole number"},
      {"challenge entry on a normal level", [](Data& d) { d.tables.specialLevels[0].LevelID = 3; },
       "challenge entry 1: level 3 is not a challenge level (type 3)"},
      {"challenge entry on a missing level", [](Data& d) { d.tables.specialLevels[0].LevelID = 404; },
       "challenge entry 1: level 404 has no row in the level table"},
      {"no challenge entry", [](Data& d) { d.tables.specialLevels.clear(); }, "special level table: no challenge entry"},
      {"group name twice", [](Data& d) { AddGroup(d.config, "join"); },
       "group configuration \"join\": the name appears twice; only the first is used"},
      {"group without length", [](Data& d) { d.Group("start").Length = 0; },
       "group configuration \"start\": Length must be above 0"},
      {"wall too high for any squad", [](Data& d) { d.Group("middle_b").Layer = 55; },
       "a wall of height 55 cannot be climbed by a squad of at most 55"},
      {"part without template", [](Data& d) { d.Group("join").PartRoadLst[0].ResName.clear(); },
       "group configuration \"join\": road part 1 has no template name"},
      {"jump pad with nobody on it", [](Data& d) { d.Group("join").PartJumpLst.emplace_back().ResName = "jump"; },
       "jump 1: Value 0 leaves nobody to jump onto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data d = CompleteSoundData();
    c.breakIt(d);
    auto problems = Check(d);
    bool found = false;
    // Other problems may stand beside the expected one, since a single fault can upset more than
    // one check.
    for (const auto& p : problems) found |= p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << "expected: " << c.problem << "\nfound:\n" << Lines(problems);
  }
}

// A fault that only a walk of several middle steps meets: the checks follow
// every walk, not a sample of them.
TEST_F(ValidateTest, FaultDeepInTheWalkIsFound) {
  Data d = CompleteSoundData();
  // Group 6 is reachable only as the second middle group (from 3), and it
  // does not lead to the joining group.
  d.Row(3).Post = {2, 3, 4, 6};
  // The Post {2} of group 6 and the Pre {4} of group 5 share nothing, so a walk such as 1, 3, 6
  // can't be joined to the end. The row reuses "middle_a" to keep a missing configuration from
  // adding a second fault.
  d.tables.groups.push_back(MakeRow(6, {3}, {2}, {"middle_a"}));
  // Levels 2 and 3 have two middle steps or more; levels 1 and 50 never reach group 6.
  auto problems = Check(d);
  const std::string tail = " (start 1, end 5): after group 6 there is no joining group in its Post and the end "
                           "group's Pre; the level would be one group short";
  // Compares the whole list: one line per level, in table order. A repeat for another walk that
  // ends at group 6, or a problem of any other kind, fails the test.
  EXPECT_EQ(problems, (std::vector<std::string>{"level 2" + tail, "level 3" + tail})) << Lines(problems);
}

TEST_F(ValidateTest, TemplateCheckNamesMissingTemplates) {
  Data d = CompleteSoundData();
  LevelDataValidator validator(d.tables, d.config, {.checkTemplates = true});
  auto names = validator.ReferencedTemplates();
  // No part in this data is named "wall" or "endmodel", so the list must hold more than the names
  // written in the parts. "scenery_20" comes from the end group row.
  for (const char* expected : {"road_15", "wall", "endmodel", "gate", "end_step", "end_animal_20", "scenery_20"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  auto problems = validator.Run();
  bool found = false;
  for (const auto& p : problems) found |= p == "template \"LevelPrefab/scenery_20\" does not exist";
  EXPECT_TRUE(found) << Lines(problems);
  // Without the option no template is looked up.
  EXPECT_TRUE(Check(d).empty());
}

TEST_F(ValidateTest, ColoursAndNumbersAreReadStrictly) {
  // A colour is 3, 4, 6 or 8 hex digits in either case, with nothing before them, not even "#".
  const std::pair<const char*, bool> colours[] = {{"8ED8FF", true}, {"8ed8ff80", true}, {"FFF", true},
                                                  {"FFFA", true},   {"", false},        {"8ED8F", false},
                                                  {"#8ED8FF", false}, {"GGGGGG", false}};
  for (const auto& [text, ok] : colours) EXPECT_EQ(IsHexColour(text), ok) << text;
  // An optional sign and then digits up to the end of the text. A sign alone, a leading space or a
  // fraction is refused.
  const std::tuple<const char*, bool, int> numbers[] = {{"2", true, 2},    {"+3", true, 3}, {"-1", true, -1},
                                                        {"", false, 0},    {"2.5", false, 0}, {" 2", false, 0},
                                                        {"two", false, 0}, {"+", false, 0}};
  for (const auto& [text, ok, value] : numbers) {
    int out = 0;
    EXPECT_EQ(ParseDecimalInt(text, out), ok) << text;
    // The output is compared only after a success; what it holds after a refusal is left open.
    if (ok) {
      EXPECT_EQ(out, value) << text;
    }
  }
}

TEST_F(ValidateTest, ShippedDataHasNoProblem) {
  TableDataMgr* tables = TableDataMgr::Instance();
  // The tables must be loaded before the set is taken from them below.
  ASSERT_TRUE(tables->Init()) << tables->InitError();
  LevelGroupConfigList config;
  std::string error;
  ASSERT_TRUE(LevelGroupConfigList::Load(config, &error)) << error;
  LevelTableSet set = LevelTableSet::From(*tables);
  auto problems = LevelDataValidator(set, config).Run();
  EXPECT_TRUE(problems.empty()) << Lines(problems);

  // The content the game is built around.
  int normal = 0, challenge = 0;
  // Types 1 and 2 both count as normal; the conditional picks which counter is raised.
  for (const auto& l : set.levels) (l.LevelType == 3 ? challenge : normal) += 1;
  EXPECT_GE(normal, 30);
  EXPECT_GE(challenge, 6);
  EXPECT_GE(set.specialLevels.size(), 6u);
  // An exact count, unlike the minimums above, because the end groups form a fixed cycle 1..20.
  EXPECT_EQ(set.endGroups.size(), 20u);
  for (int id = 1; id <= 6; ++id) EXPECT_NE(tables->GetValue<SkinShopTable>(id), nullptr) << id;
}
