// The museum in the world between two levels: which exhibits show as
// collected, the way in and out through the bus (the main screen's button
// and the museum's cancel), and the museum's life across a new screen root.

#include <gtest/gtest.h>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "engine/log/Debug.h"
#include "engine/object/Layers.h"
#include "engine/object/SceneManager.h"
#include "engine/render/RenderSettings.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/MuseumRoot.h"
#include "ui/MuseumUI.h"

using namespace engine;

namespace {

class MuseumTest : public tolvan::test::ScreenWorldTest {
 protected:
  void SetUp() override {
    ScreenWorldTest::SetUp();
    museum = MuseumRoot::Create(GameMain::Instance()->transform());
    ASSERT_TRUE(museum);
    // What the game flow does with the museum messages.
    flow.then = [this](EventMsgArgs* args) {
      auto* m = static_cast<EventMsgArgs_Museum*>(args);
      if (m->IsShow) museum->Show();
      else museum->Hide();
    };
  }
  void Post(bool show) {
    GameMain::Instance()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Museum>()->Fill(show));
    RunFrames(2);
  }
  int Locked() const {
    int n = 0;
    for (const MuseumModelData& m : museum->models()) n += m.MeshRenderer->material == museum->Mat;
    return n;
  }
  static MuseumUI* Screen() { return UIRoot::Instance()->FindUI<MuseumUI>(); }

  Ref<MuseumRoot> museum;
  Listen flow{EventMsgID::Museum};
};

TEST_F(MuseumTest, CollectedExhibitsFollowTheSaveRecord) {
  struct Case {
    int group, index;
    bool all;
    int collected;
  };
  const Case cases[] = {
      {1, 0, false, 0},   // a fresh record: everything locked
      {3, 2, false, 16},  // groups 1 and 2 whole, two of group 3
      {2, 7, false, 14},
      {6, 7, false, 42},
      {1, 0, true, 42},   // everything, whatever the other two say
      {4, 0, true, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.index));
    save().EndGroupID = c.group;
    save().EndIndex = c.index;
    save().AllUnLock = c.all;
    museum->Show();
    ASSERT_EQ(museum->models().size(), 42u);
    EXPECT_EQ(museum->CollectedCount(), c.collected);
    EXPECT_EQ(Locked(), 42 - c.collected);
    for (const MuseumModelData& m : museum->models())
      EXPECT_EQ(m.MeshRenderer->material == m.SelfMate,
                MuseumModelData::Collected(m.GroupID, m.Index, c.group, c.index, c.all));
    museum->Hide();
  }
}

TEST_F(MuseumTest, AVisitShowsTheCollectionAndTheCancelRestoresTheLevelView) {
  LoadLevel();
  RunSeconds(3);  // the follower settles behind the waiting squad
  save().EndGroupID = 3;
  save().EndIndex = 2;
  RenderSettings::fog = true;
  Camera* main = mainCamera();
  const Vector3 pos = main->transform()->position();
  const Quaternion rot = main->transform()->rotation();
  const float fov = main->fieldOfView;
  Ref<GameObject> level = GameLevelMgr::Instance()->LevelRoot();
  ASSERT_TRUE(level);

  Post(true);  // the main screen's museum button
  EXPECT_TRUE(museum->gameObject()->activeInHierarchy());
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_EQ(museum->CollectedCount(), 16);
  ASSERT_NE(museum->exhibition(), nullptr);
  EXPECT_EQ(museum->exhibition()->transform()->parent(), museum->transform());
  EXPECT_EQ(museum->exhibition()->layer(), LayerMask::NameToLayer("Museum"));
  // The museum's own camera draws the hall over the level.
  Camera* hall = museum->gameObject()->GetComponentInChildren<Camera>();
  ASSERT_NE(hall, nullptr);
  EXPECT_GT(hall->depth, main->depth);
  EXPECT_EQ(hall->cullingMask, LayerMask::GetMask("Museum"));
  MuseumUI* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->gameObject()->activeSelf());

  TapOn(screen->CancelBtn.get());
  EXPECT_EQ(flow.museum, (std::vector<bool>{true, false}));
  EXPECT_FALSE(museum->gameObject()->activeSelf());
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_TRUE(main->isActiveAndEnabled());
  EXPECT_EQ(Camera::main(), main);
  EXPECT_LT((main->transform()->position() - pos).magnitude(), 1e-3f);
  EXPECT_GT(std::fabs(Quaternion::Dot(main->transform()->rotation(), rot)), 0.99999f);
  EXPECT_EQ(main->fieldOfView, fov);
  EXPECT_TRUE(level);
  EXPECT_TRUE(level->activeInHierarchy());
  ASSERT_NE(squad(), nullptr);
  EXPECT_TRUE(squad()->gameObject()->activeInHierarchy());
}

TEST_F(MuseumTest, AModelCollectedSinceTheLastVisitShowsCollected) {
  save().EndGroupID = 3;
  save().EndIndex = 2;
  Post(true);
  Post(false);
  save().EndIndex = 3;  // a run reached one more model
  Post(true);
  EXPECT_EQ(museum->CollectedCount(), 17);
  EXPECT_EQ(museum->models().size(), 42u);
}

TEST_F(MuseumTest, AMissingExhibitIsReportedAndTheRestStillWork) {
  // The museum takes the pool's idle copy of the exhibition; this one lost
  // a model.
  const std::string path = AssetPathUtil::GetLevelPrefabPath("endmodel");
  GameObject* copy = Pool::Instance()->Get(path);
  ASSERT_NE(copy, nullptr);
  DestroyImmediate(copy->transform()->Find("2/target_4")->gameObject());
  Pool::Instance()->Recycle(copy);
  std::vector<std::string> errors;
  int id = Debug::AddListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  save().AllUnLock = true;
  museum->Show();
  Debug::RemoveListener(id);
  EXPECT_EQ(museum->exhibition(), copy);
  EXPECT_EQ(errors, std::vector<std::string>{"组   2  顺序 4   检查模型"});
  EXPECT_EQ(museum->models().size(), 41u);
  EXPECT_EQ(museum->CollectedCount(), 41);
}

TEST_F(MuseumTest, TheMuseumOutlivesTheScreenRootAndFindsItsScreenAgain) {
  Post(true);
  Post(false);
  Ref<MuseumUI> first = Screen();
  ASSERT_TRUE(first);
  // A logout reloads the start scene: a new screen root, the old screens gone.
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  RunFrames(1);
  EXPECT_FALSE(first);
  ASSERT_TRUE(museum);
  Post(true);
  MuseumUI* again = Screen();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->gameObject()->activeInHierarchy());
  EXPECT_TRUE(museum->gameObject()->activeInHierarchy());
  TapOn(again->CancelBtn.get());
  EXPECT_FALSE(museum->gameObject()->activeSelf());
}

}  // namespace
