// The floating labels over the scene: the squad's count (HeadUI) and the
// end models' costs (HeadNumUI).

#include <string>

#include "core/AssetPathUtil.h"
#include "engine/render/Camera.h"
#include "tests/game/LevelTestSupport.h"
#include "ui/HeadNumUI.h"
#include "ui/HeadUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

// Fixture for both kinds of label. SetUp loads the squad's count label through the UI root; the
// cost label is loaded by the one test that needs it. Positions are compared with what the labels
// or the cameras compute, so the tests do not depend on the size of the screen.
class HeadLabelTest : public tolvan::test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    head = UIRoot::Instance()->LoadUI<HeadUI>(AssetPathUtil::GetUIPrefabPath("HeadUI"));
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use head
    // without checking it.
    ASSERT_NE(head, nullptr);
    RunFrames(1);
  }
  HeadUI* head = nullptr;
};

}  // namespace

TEST_F(HeadLabelTest, TheCountLabelStartsEmptyOnItsOwnCanvas) {
  EXPECT_EQ(head->text()->text(), "");
  EXPECT_EQ(head->buffText()->text(), "");
  EXPECT_EQ(head->tipsText()->text(), "");
  EXPECT_FLOAT_EQ(head->fillImage()->fillAmount(), 0);
  ASSERT_NE(head->GetComponent<Canvas>(), nullptr);
  // The label has a canvas of its own that sorts apart from its parent, so its drawing order does
  // not follow the rest of the UI.
  EXPECT_TRUE(head->GetComponent<Canvas>()->overrideSorting);
  head->SetHeadNum(17);
  EXPECT_EQ(head->text()->text(), "17");
}

TEST_F(HeadLabelTest, TheTipShowsAGainInGreenAndALossInRed) {
  struct Case {
    int value;
    const char* text;
    Color colour;
  };
  const Case cases[] = {{-3, "-3", Color::red()}, {4, "+4", Color::green()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The text and colour are set at once and can be read before any frame runs; half a second
    // later the tip is empty again.
    head->FlyNum(c.value);
    EXPECT_EQ(head->tipsText()->text(), c.text);
    EXPECT_EQ(head->tipsText()->color, c.colour);
    RunSeconds(0.5);
    EXPECT_EQ(head->tipsText()->text(), "");  // it rises and clears
  }
  // A change of zero shows no tip at all, not "+0".
  head->FlyNum(0);
  EXPECT_EQ(head->tipsText()->text(), "");
}

TEST_F(HeadLabelTest, TheBarFillsToTheCountOutOfFiftyFive) {
  struct Case {
    int value;
    float fill;
  };
  // The fill is the count over 55, held between 0 and 1: 11 gives 0.2, 110 would be 2 and stops at
  // 1, and -5 stops at 0. The text beside it is not held and shows 110 and -5 as they are.
  for (const Case& c : {Case{11, 0.2f}, Case{110, 1.0f}, Case{-5, 0.0f}, Case{55, 1.0f}}) {
    SCOPED_TRACE(c.value);
    head->SetNum(c.value);
    // The bar needs a moment to reach its value, so time has to run before the fill is read.
    RunSeconds(0.25);
    EXPECT_NEAR(head->fillImage()->fillAmount(), c.fill, 1e-4);
    EXPECT_EQ(head->buffText()->text(), std::to_string(c.value));
  }
}

TEST_F(HeadLabelTest, TheLabelJumpsToItsTargetAndFollowsItSmoothly) {
  GameObject* target = GameObject::Create("Target");
  target->transform()->SetPosition({0, 2, 20});
  head->SetFlowTarget(target->transform());
  Vector3 at = head->GetPos();
  // No frame has run since the target was set, so this is the jump; without it the label would
  // slide in from its old place.
  EXPECT_EQ(head->transform()->position(), at);
  head->SetOffestZ(-2);
  // A negative offset leaves z at 0, while a positive one is taken as given.
  EXPECT_FLOAT_EQ(head->offset().z, 0);
  head->SetOffestZ(1.5f);
  EXPECT_FLOAT_EQ(head->offset().z, 1.5f);
  target->transform()->SetPosition({1, 2, 20});
  RunFrames(1);
  Vector3 goal = head->GetPos();
  Vector3 now = head->transform()->position();
  EXPECT_GT(Vector3::Distance(now, at), 0.0f);
  // After one frame the label must have moved and still be short of the goal; both checks are
  // needed to tell smooth following from a jump or a standstill.
  EXPECT_LT(Vector3::Distance(now, goal), Vector3::Distance(at, goal));  // on its way, not there at once
  RunFrames(60);
  EXPECT_LT(Vector3::Distance(head->transform()->position(), head->GetPos()), 1e-3f);
}

TEST_F(HeadLabelTest, ACostLabelMovesUnderTheScreenRootAndSitsOnItsTarget) {
  GameObject* holder = GameObject::Create("Holder");
  HeadNumUI* label = UIRoot::Instance()->LoadUI<HeadNumUI>(AssetPathUtil::GetUIPrefabPath("HeadNumUI"));
  ASSERT_NE(label, nullptr);
  // The label starts under another parent, so that the check below proves that FlowTarget moves
  // it.
  label->transform()->SetParent(holder->transform(), false);
  GameObject* target = GameObject::Create("Model");
  target->transform()->SetPosition({-1, 3, 30});
  label->FlowTarget(target->transform());
  EXPECT_EQ(label->transform()->parent(), UIRoot::Instance()->transform());
  label->SetNum(28);
  EXPECT_EQ(label->text()->text(), "28");
  RunFrames(1);
  Camera* main = Camera::main();
  Vector3 screen = main->WorldToScreenPoint(target->transform()->position());
  // The depth seen from the main camera means nothing to the UI camera, so it is replaced by a
  // fixed distance of 1 before the point is turned back into a world position.
  screen.z = 1;
  Camera* ui = UIRoot::Instance()->UICamera.get();
  // Without a UI camera the canvas is measured in screen pixels, and the screen point is used
  // directly.
  Vector3 want = ui ? ui->ScreenToWorldPoint(screen) : Vector3{screen.x, screen.y, 0};
  EXPECT_LT(Vector3::Distance(label->transform()->position(), want), 1e-3f);
  label->Hide();
  EXPECT_FALSE(label->gameObject()->activeSelf());
  label->Show();
  EXPECT_TRUE(label->gameObject()->activeSelf());
}
