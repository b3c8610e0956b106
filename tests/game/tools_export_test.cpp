// The level exporter walks an authoring scene: active groups below the
// exporter's collections become group records, active parts below a group
// (at any depth) become records placed in their own parent, and the same
// scene always gives the same text.

#include <cmath>
#include <string>

#include "game/LevelConfig/LevelGroupLength.h"
#include "game/LevelTools/ExportLevelGroupMono.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartGold.h"
#include "game/Parts/PartRoad.h"
#include "game/Parts/PartWall.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class ExportTest : public tolvan::test::WorldTest {
 protected:
  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
  }
  template <class P>
  P* Part(GameObject* parent, const std::string& res, Vector3 at) {
    GameObject* go = Child(parent, res);
    go->transform()->SetLocalPosition(at);
    P* p = go->AddComponent<P>();
    p->ResName = res;
    p->layerEnum = LayerEnum::Obstacle;
    return p;
  }

  // An exporter with one collection: group "A" (length 30, layer 2) with a
  // road, a gate pair, a box nested under an empty holder, an inactive
  // diamond and a wall; an inactive group "B"; group "C" without a length.
  ExportLevelGroupMono* Scene() {
    GameObject* root = GameObject::Create("Exporter");
    auto* exporter = root->AddComponent<ExportLevelGroupMono>();
    Child(root, "Empty collection");
    GameObject* collection = Child(root, "Groups");
    GameObject* a = Child(collection, "A");
    auto* length = a->AddComponent<LevelGroupLength>();
    length->Length = 30;
    length->Layer = 2;
    Part<PartRoad>(a, "road_15", {0, 0, 15})->layerEnum = LayerEnum::Plane;
    auto* plus = Part<PartAdditionProp>(a, "gate", {-0.9f, 0, 10});
    plus->AddType = TeamCountChangeEnum::Jia;
    plus->Value = 5;
    auto* times = Part<PartAdditionProp>(a, "gate", {0.9f, 0, 10});
    times->AddType = TeamCountChangeEnum::Cheng;
    times->Value = 2;
    times->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    GameObject* holder = Child(a, "Holder");
    holder->transform()->SetLocalPosition({0, 0, 20});
    auto* box = Part<PartBox>(holder, "box", {0.5f, 0, 1});
    box->Site1 = 1;
    box->Site2 = 0;
    box->Site3 = 3;
    Part<PartGold>(a, "diamond", {0, 0.5f, 5})->gameObject()->SetActive(false);
    Part<PartWall>(a, "wall", {0, 0, 30})->Cost = 2;
    GameObject* b = Child(collection, "B");
    Part<PartGold>(b, "diamond", {0, 0.5f, 5});
    b->SetActive(false);
    Part<PartGold>(Child(collection, "C"), "diamond", {1.1f, 0.5f, 3});
    return exporter;
  }
};

}  // namespace

TEST_F(ExportTest, ActiveGroupsAndPartsBecomeRecordsPlacedInTheirParent) {
  LevelGroupConfigList list = Scene()->Collect();
  ASSERT_EQ(list.lst.size(), 2u);  // "B" is inactive
  const LevelGroupConfig& a = list.lst[0];
  EXPECT_EQ(a.GroupName, "A");
  EXPECT_EQ(a.Length, 30);
  EXPECT_EQ(a.Layer, 2);
  ASSERT_EQ(a.PartRoadLst.size(), 1u);
  EXPECT_EQ(a.PartRoadLst[0].layerEnum, LayerEnum::Plane);
  ASSERT_EQ(a.PartAdditionPropLst.size(), 2u);
  EXPECT_EQ(a.PartAdditionPropLst[0].AddType, TeamCountChangeEnum::Jia);
  EXPECT_EQ(a.PartAdditionPropLst[0].Value, 5);
  EXPECT_EQ(a.PartAdditionPropLst[1].AddType, TeamCountChangeEnum::Cheng);
  // An unturned part is written with the identity; a turned one with its turn.
  const Quaternion id = Quaternion::identity();
  EXPECT_EQ(a.PartAdditionPropLst[0].Rotation.w, id.w);
  EXPECT_EQ(a.PartAdditionPropLst[0].Rotation.y, id.y);
  EXPECT_NEAR(a.PartAdditionPropLst[1].Rotation.y, std::sqrt(0.5f), 1e-5);
  ASSERT_EQ(a.PartBoxLst.size(), 1u);
  EXPECT_EQ(a.PartBoxLst[0].Pos.z, 1);  // relative to its holder, not to the group
  EXPECT_EQ(a.PartBoxLst[0].Site3, 3);
  EXPECT_TRUE(a.PartGoldLst.empty());   // the diamond is inactive
  ASSERT_EQ(a.PartWallLst.size(), 1u);
  EXPECT_EQ(a.PartWallLst[0].Cost, 2);
  EXPECT_FALSE(a.PartWallLst[0].Water);
  const LevelGroupConfig& c = list.lst[1];
  EXPECT_EQ(c.GroupName, "C");
  EXPECT_EQ(c.Length, 0);  // no LevelGroupLength
  EXPECT_EQ(c.Layer, 0);
  EXPECT_EQ(c.PartGoldLst.size(), 1u);
}

TEST_F(ExportTest, ExportingTwiceWritesTheSameTextThatReadsBackAsTheScene) {
  ExportLevelGroupMono* exporter = Scene();
  const auto dir = tolvan::test::MakeTempDir("export");
  std::string error;
  ASSERT_TRUE(exporter->Export(dir / "one.json", &error)) << error;
  ASSERT_TRUE(exporter->Export(dir / "two.json", &error)) << error;
  auto one = Assets::ReadFile(dir / "one.json");
  auto two = Assets::ReadFile(dir / "two.json");
  ASSERT_TRUE(one && two);
  EXPECT_EQ(*one, *two);
  EXPECT_NE(one->find("\n    \"lst\": ["), std::string::npos);  // pretty-printed
  LevelGroupConfigList back;
  ASSERT_TRUE(LevelGroupConfigList::FromText(*one, back, &error)) << error;
  EXPECT_EQ(back.ToText(), *one);
  EXPECT_EQ(back.lst[0].PartBoxLst[0].Site1, 1);
  std::filesystem::remove_all(dir);
}

TEST_F(ExportTest, TheDefaultFileIsTheGamesLevelConfiguration) {
  EXPECT_EQ(ExportLevelGroupMono::JsonPath(), tolvan::test::SourceDir() / "assets/LevelConfig/LevelGroup.json");
}
