// Level configuration file: reading with defaults, writing in a fixed form,
// group lookup by name, and the shipped file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/Resources.h"
#include "game/LevelConfig/LevelGroupConfig.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class LevelConfigTest : public tolvan::test::WorldTest {};

// Binary mode keeps line endings as they are on disk, so comparisons with ToText are byte for
// byte. A file that cannot be opened gives an empty string rather than an error.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One group holding a record of every part kind.
LevelGroupConfigList EveryPartKind() {
  LevelGroupConfig g;
  g.GroupName = "all";
  g.Length = 45.5f;
  g.Layer = -2;
  // Takes the base type, so one helper fills the common fields of every part kind. Each call
  // passes a different z, from 0 to 16, so records that end up in the wrong list change the
  // written text.
  auto place = [](PartConfigBase& p, const char* res, float z) {
    p.ResName = res;
    p.Pos = {0.9f, 0, z};
    p.Rotation = Quaternion::Euler(0, 90, 0);
    // Rotation, scale and layer differ from the defaults on purpose: a field lost on the way would
    // come back as its default and be noticed.
    p.Scale = {1, 2, 1};
    p.layerEnum = LayerEnum::Obstacle;
  };
  place(g.PartRoadLst.emplace_back(), "road_15", 0);
  place(g.PartSkinLst.emplace_back(), "skin", 1);
  // The reference stays valid because each list receives just one record; a second emplace_back
  // could move the first.
  auto& goods = g.PartGeneralGoodsLst.emplace_back();
  place(goods, "goods_money", 2);
  goods.GeneralGoods = GeneralGoodsEnum::Slide;
  goods.Value = 4;
  place(g.PartNPCLst.emplace_back(), "npc", 3);
  auto& tg = g.PartTriggerGoldLst.emplace_back();
  place(tg, "trigger_gold", 4);
  tg.Site = 2;
  place(g.PartGoldLst.emplace_back(), "diamond", 5);
  auto& box = g.PartBoxLst.emplace_back();
  place(box, "box", 6);
  box.Site1 = 1;
  box.Site3 = 3;
  auto& jump = g.PartJumpLst.emplace_back();
  place(jump, "jump", 7);
  jump.Value = 5;
  auto& wall = g.PartWallLst.emplace_back();
  place(wall, "wall", 8);
  wall.Cost = 3;
  wall.Water = true;
  wall.WaterY = -1.5f;
  wall.Length = 30;
  place(g.PartTileRoadLst.emplace_back(), "tile_road", 9);
  place(g.PartStepLst.emplace_back(), "step", 10);
  auto& ea = g.PartEndAnimalLst.emplace_back();
  place(ea, "end_animal_4", 11);
  ea.GroupID = 4;
  place(g.PartEndStepLst.emplace_back(), "end_step", 12);
  auto& gate = g.PartAdditionPropLst.emplace_back();
  place(gate, "gate", 13);
  gate.AddType = TeamCountChangeEnum::Chu;
  gate.Value = 42;
  place(g.PartAreaLst.emplace_back(), "area", 14);
  place(g.PartLotteryLst.emplace_back(), "lottery", 15);
  place(g.PartVideoLst.emplace_back(), "video", 16);
  LevelGroupConfigList list;
  list.lst.push_back(g);
  return list;
}
}  // namespace

TEST_F(LevelConfigTest, EveryPartKindSurvivesWritingAndReading) {
  LevelGroupConfigList list = EveryPartKind();
  std::string text = list.ToText();
  LevelGroupConfigList back;
  std::string error;
  ASSERT_TRUE(LevelGroupConfigList::FromText(text, back, &error)) << error;
  // Equal text alone would miss a field that the writer leaves out, since it would be absent both
  // times. The checks on single values below cover that for the fields they name.
  EXPECT_EQ(back.ToText(), text);
  const LevelGroupConfig& g = back.lst.at(0);
  EXPECT_FLOAT_EQ(g.Length, 45.5f);
  EXPECT_EQ(g.Layer, -2);
  EXPECT_EQ(g.PartGeneralGoodsLst.at(0).GeneralGoods, GeneralGoodsEnum::Slide);
  EXPECT_EQ(g.PartTriggerGoldLst.at(0).Site, 2);
  EXPECT_EQ(g.PartBoxLst.at(0).Site3, 3);
  EXPECT_TRUE(g.PartWallLst.at(0).Water);
  EXPECT_FLOAT_EQ(g.PartWallLst.at(0).WaterY, -1.5f);
  EXPECT_EQ(g.PartEndAnimalLst.at(0).GroupID, 4);
  EXPECT_EQ(g.PartAdditionPropLst.at(0).AddType, TeamCountChangeEnum::Chu);
  EXPECT_EQ(g.PartAdditionPropLst.at(0).Value, 42);
  EXPECT_EQ(g.PartVideoLst.at(0).ResName, "video");
  EXPECT_FLOAT_EQ(g.PartLotteryLst.at(0).Scale.y, 2.0f);
  // The rotation is compared as an angle with a small tolerance, so rounding of its components in
  // the text does no harm.
  EXPECT_NEAR(Quaternion::Angle(g.PartStepLst.at(0).Rotation, Quaternion::Euler(0, 90, 0)), 0.0f, 0.01f);
}

TEST_F(LevelConfigTest, WrittenFormIsIndentedWithFieldsInDeclarationOrder) {
  LevelGroupConfigList list;
  list.lst.emplace_back().GroupName = "empty";
  // Just this one list gets a record. It shows the order of the fields inside a part, while the
  // other lists show how an empty list is written.
  auto& gate = list.lst[0].PartAdditionPropLst.emplace_back();
  gate.ResName = "gate";
  // Enums are written as numbers, so Jia must appear as 1. Value is left alone and appears with
  // its default, also 1.
  gate.AddType = TeamCountChangeEnum::Jia;
  std::string text = list.ToText();
  // Every list is written, also when empty, in the file's order.
  const char* keys[] = {"\"GroupName\"", "\"Length\"", "\"Layer\"", "\"PartRoadLst\": []", "\"PartSkinLst\": []",
                        "\"PartGeneralGoodsLst\": []", "\"PartNPCLst\": []", "\"PartTriggerGoldLst\": []",
                        "\"PartGoldLst\": []", "\"PartBoxLst\": []", "\"PartJumpLst\": []", "\"PartWallLst\": []",
                        "\"PartTileRoadLst\": []", "\"PartStepLst\": []", "\"PartEndAnimalLst\": []",
                        "\"PartEndStepLst\": []", "\"PartAdditionPropLst\"", "\"Pos\"", "\"ResName\"",
                        "\"Rotation\"", "\"Scale\"", "\"layerEnum\"", "\"AddType\": 1", "\"Value\": 1",
                        "\"PartAreaLst\": []", "\"PartLotteryLst\": []", "\"PartVideoLst\": []"};
  size_t at = 0;
  for (const char* key : keys) {
    // Each search starts where the last key was found, so a key that stands too early in the text
    // is not found and the test stops there.
    size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " missing or out of order in\n" << text;
    at = found;
  }
  // With start position 0, rfind matches only at the very beginning, so this checks the opening of
  // the text, including its steps of four spaces.
  EXPECT_EQ(text.rfind("{\n    \"lst\": [\n        {\n            \"GroupName\": \"empty\",", 0), 0u);
  EXPECT_EQ(text, list.ToText());
}

TEST_F(LevelConfigTest, MissingFieldsTakeTheirDefaults) {
  // The parts name little more than their resource, so nearly everything checked below must come
  // from defaults. PartVideoLst and Layer are left out altogether.
  const char* text = R"({"lst": [{"GroupName": "g", "Length": 30,
      "PartAdditionPropLst": [{"ResName": "gate", "AddType": 2}],
      "PartNPCLst": [{"ResName": "npc"}],
      "PartGeneralGoodsLst": [{"ResName": "goods_money"}],
      "PartJumpLst": [{"ResName": "jump"}]}]})";
  LevelGroupConfigList list;
  ASSERT_TRUE(LevelGroupConfigList::FromText(text, list));
  const LevelGroupConfig& g = list.lst.at(0);
  EXPECT_TRUE(g.PartVideoLst.empty());
  EXPECT_EQ(g.Layer, 0);
  const auto& gate = g.PartAdditionPropLst.at(0);
  // The number 2 in the text is the enum's own value, so renumbering TeamCountChangeEnum would
  // change the meaning of existing files.
  EXPECT_EQ(gate.AddType, TeamCountChangeEnum::Jian);
  EXPECT_EQ(gate.Value, 1);
  EXPECT_EQ(gate.layerEnum, LayerEnum::Default);
  EXPECT_EQ(gate.Pos, Vector3(0, 0, 0));
  // Without a rotation or scale a part stands unrotated at its natural size.
  EXPECT_EQ(gate.Rotation, Quaternion::identity());
  EXPECT_EQ(gate.Scale, Vector3(1, 1, 1));
  EXPECT_EQ(g.PartNPCLst.at(0).Value, 1);
  EXPECT_EQ(g.PartGeneralGoodsLst.at(0).Value, 1);
  EXPECT_EQ(g.PartGeneralGoodsLst.at(0).GeneralGoods, GeneralGoodsEnum::Other);
  // The default of Value depends on the part kind: it is 1 for gates, NPCs and general goods, but
  // 0 for jumps.
  EXPECT_EQ(g.PartJumpLst.at(0).Value, 0);
}

TEST_F(LevelConfigTest, UnknownKeysAndAnyLayoutAreAccepted) {
  // Unknown keys stand at three depths: beside lst, in a group and in a part. Pos gives z before x
  // and leaves out y, which must then be 0.
  const char* text = "{\"editorVersion\":3,\"lst\":[{\"Layer\":4,\"GroupName\":\"x\",\"Colour\":\"red\","
                     "\"PartGoldLst\":[{\"Shine\":true,\"Pos\":{\"z\":2.5,\"x\":-1.1}}]}]}";
  LevelGroupConfigList list;
  ASSERT_TRUE(LevelGroupConfigList::FromText(text, list));
  EXPECT_EQ(list.lst.at(0).Layer, 4);
  EXPECT_EQ(list.lst.at(0).PartGoldLst.at(0).Pos, Vector3(-1.1f, 0, 2.5f));
}

TEST_F(LevelConfigTest, BrokenTextIsRefusedAndLeavesTheListAsItWas) {
  // The last two texts are valid JSON and go wrong only inside a group or a part, when reading is
  // already under way.
  const char* cases[] = {
      "",                                                     // empty
      "{\"lst\": [",                                          // cut off
      "{\"lst\": {}}",                                        // not a list
      "{\"lst\": [{\"Length\": \"long\"}]}",                  // wrong type
      "{\"lst\": [{\"PartBoxLst\": [{\"Site1\": 1.5}]}]}",    // not a whole number
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // The list starts out filled, so a reader that cleared it or wrote into it before the whole
    // text had passed would be caught by the checks on size and name.
    LevelGroupConfigList list = EveryPartKind();
    std::string error;
    EXPECT_FALSE(LevelGroupConfigList::FromText(text, list, &error));
    // Every refusal has to come with a message, not just a false result.
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(list.lst.size(), 1u);
    EXPECT_EQ(list.lst[0].GroupName, "all");
  }
}

TEST_F(LevelConfigTest, GetConfigTakesTheFirstGroupOfAnExactName) {
  LevelGroupConfigList list;
  list.lst.emplace_back().GroupName = "twin";
  // The new group is reached through back() each time, because the next emplace_back may move the
  // groups and leave an older reference dangling.
  list.lst.back().Length = 1;
  list.lst.emplace_back().GroupName = "twin";
  list.lst.back().Length = 2;
  list.lst.emplace_back().GroupName = "other";
  ASSERT_NE(list.GetConfig("twin"), nullptr);
  EXPECT_FLOAT_EQ(list.GetConfig("twin")->Length, 1);
  // Names must match in full and in case: "Twin" and the prefix "twi" find nothing, and an empty
  // name gives null as well.
  EXPECT_EQ(list.GetConfig("Twin"), nullptr);
  EXPECT_EQ(list.GetConfig("twi"), nullptr);
  EXPECT_EQ(list.GetConfig(""), nullptr);
  const LevelGroupConfigList& constList = list;
  // The result points at the list's own element, not at a copy, so it must not be kept across
  // changes to lst.
  EXPECT_EQ(constList.GetConfig("other"), &list.lst[2]);
}

TEST_F(LevelConfigTest, LayerValuesMapToEngineLayers) {
  // Only 1 and 3 have a layer of their own. Other numbers, among them 2 and the negative -1, fall
  // back to "Default".
  const std::pair<int, const char*> cases[] = {{0, "Default"}, {1, "Obstacle"}, {2, "Default"},
                                               {3, "Plane"},   {7, "Default"},  {-1, "Default"}};
  for (const auto& [value, name] : cases) EXPECT_STREQ(LayerNameOf(static_cast<LayerEnum>(value)), name) << value;
}

TEST_F(LevelConfigTest, SaveWritesTheSameTextEveryTime) {
  auto file = dataDir / "Game" / "Resources" / "LevelConfig" / "LevelGroup.txt";
  LevelGroupConfigList list = EveryPartKind();
  std::string error;
  ASSERT_TRUE(list.Save(file, &error)) << error;
  std::string first = ReadAll(file);
  // Saving again over the existing file must replace it; appending would double the text, and
  // anything that varies between runs would show up here.
  ASSERT_TRUE(list.Save(file, &error)) << error;
  EXPECT_EQ(ReadAll(file), first);
  EXPECT_EQ(first, list.ToText());
}

TEST_F(LevelConfigTest, ShippedFileIsInTheWrittenFormAndHoldsTheFinishes) {
  LevelGroupConfigList list;
  std::string error;
  ASSERT_TRUE(LevelGroupConfigList::Load(list, &error)) << error;
  auto file = Assets::Find(LevelGroupConfigList::kAssetPath, {".json"});
  ASSERT_TRUE(file);
  // The file is what the writer makes of it, so an export changes only what changed.
  EXPECT_EQ(list.ToText(), ReadAll(*file));
  // FinishGroupName builds "end_" plus a number for levels of type 1, so each number from 1 to 20
  // needs a group of that name. Its one end animal must carry the same number as GroupID.
  for (int id = 1; id <= 20; ++id) {
    const LevelGroupConfig* end = list.GetConfig("end_" + std::to_string(id));
    ASSERT_NE(end, nullptr) << id;
    ASSERT_EQ(end->PartEndAnimalLst.size(), 1u);
    EXPECT_EQ(end->PartEndAnimalLst[0].GroupID, id);
  }
  // This is the finish for every other level type, so it has to exist beside the numbered ones.
  ASSERT_NE(list.GetConfig("end_step"), nullptr);
  EXPECT_EQ(list.GetConfig("end_step")->PartEndStepLst.size(), 1u);
}

TEST_F(LevelConfigTest, ShippedGroupsUseEveryPartKind) {
  LevelGroupConfigList list;
  ASSERT_TRUE(LevelGroupConfigList::Load(list));
  size_t counts[17] = {};
  for (const auto& g : list.lst) {
    // The order is that of the written file, and the indexes 4 and 9 below depend on it. A new
    // part kind has to be added here, in both array sizes and in both loops.
    const size_t sizes[17] = {g.PartRoadLst.size(),      g.PartSkinLst.size(),      g.PartGeneralGoodsLst.size(),
                              g.PartNPCLst.size(),       g.PartTriggerGoldLst.size(), g.PartGoldLst.size(),
                              g.PartBoxLst.size(),       g.PartJumpLst.size(),      g.PartWallLst.size(),
                              g.PartTileRoadLst.size(),  g.PartStepLst.size(),      g.PartEndAnimalLst.size(),
                              g.PartEndStepLst.size(),   g.PartAdditionPropLst.size(), g.PartAreaLst.size(),
                              g.PartLotteryLst.size(),   g.PartVideoLst.size()};
    for (int i = 0; i < 17; ++i) counts[i] += sizes[i];
  }
  // The file is written by the level exporter, which leaves the two lists
  // that nothing is built from (trigger gold 4, tile road 9) empty; every
  // other list is used.
  for (int i = 0; i < 17; ++i) {
    if (i == 4 || i == 9) EXPECT_EQ(counts[i], 0u) << "part list " << i;
    else EXPECT_GT(counts[i], 0u) << "part list " << i;
  }
  // The 21 matches the finishes checked in the test above, end_1 to end_20 and end_step; the other
  // 40 are the least number of groups besides them.
  EXPECT_GE(list.lst.size(), 40u + 21u);
}
