// Scroll views: how far the content goes and how it moves after release.

#include <gtest/gtest.h>

#include "engine/ui/ScrollRect.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Drags a scroll view with pointer events and reads how far its content has moved. The content
// hangs from the view's top, so its anchored y is 0 at the start and 1200 - 400 = 800 at the end.
// Pointer events are stamped with coming frame numbers and take effect only as frames are run, so
// each test queues them first and then runs enough frames to reach them. The cases cover the
// bounds, the glide after release and the normalised position.
class ScrollRectTest : public tolvan::test::UITest {
 protected:
  // A 400 x 400 view with a 400 x 1200 column of content, its top at the view's top.
  ScrollRect* View(ScrollRect::MovementType type, bool inertia) {
    RectTransform* view = Widget("View", nullptr, {400, 400});
    view->gameObject()->AddComponent<Image>();
    // Anchors and pivot are all the top-left corner, which makes the anchored y the distance
    // scrolled.
    RectTransform* content = Widget("Content", view, {400, 1200}, {}, {0, 1}, {0, 1});
    content->SetPivot({0, 1});
    ScrollRect* sr = view->gameObject()->AddComponent<ScrollRect>();
    sr->content = content;
    sr->horizontal = false;
    sr->movementType = type;
    sr->inertia = inertia;
    return sr;
  }
  // Drags upwards by `distance` screen pixels over `frames` frames, then releases.
  void DragUp(float distance, int frames, bool holdBeforeRelease = false) {
    // The press falls on the next frame, one move on each frame after it, then the release.
    long f = Time::frameCount() + 1;
    PointerDown(540, 960, f);
    for (int i = 1; i <= frames; ++i) PointerMove(540, 960 + distance * i / frames, f + i);
    // A hold adds 30 frames without movement, so the speed of the drag can die away before the
    // release.
    int hold = holdBeforeRelease ? 30 : 0;
    PointerUp(540, 960 + distance, f + frames + 1 + hold);
    // The release is stamped frames + 2 + hold frames from now, so this run ends on the frame that
    // handles it.
    RunFrames(frames + 2 + hold);
  }
  static float Y(ScrollRect* sr) { return sr->content->anchoredPosition().y; }
};

}  // namespace

TEST_F(ScrollRectTest, MovementTypesBoundTheContent) {
  struct Case {
    const char* name;
    ScrollRect::MovementType type;
    float drag;
    float whileDragMin, whileDragMax;  // content y while held at the end of the drag
    float settled;                     // after release
  };
  using M = ScrollRect::MovementType;
  // The elastic cases only require the content to pass the bound without outrunning the finger;
  // how strongly it resists is left open.
  const Case cases[] = {
      {"clamped inside", M::Clamped, 300, 299, 301, 300},
      {"clamped at the end", M::Clamped, 1500, 799, 801, 800},          // 1200 - 400 of travel
      {"elastic past the end springs back", M::Elastic, 1500, 801, 1500, 800},
      {"elastic past the start", M::Elastic, -300, -300, -1, 0},
      {"unrestricted", M::Unrestricted, 1500, 1499, 1501, 1500},
  };
  for (const Case& c : cases) {
    ScrollRect* sr = View(c.type, false);
    RunFrames(1);
    long f = Time::frameCount() + 1;
    PointerDown(540, 960, f);
    for (int i = 1; i <= 10; ++i) PointerMove(540, 960 + c.drag * i / 10, f + i);
    // Covers the press, the ten moves and one frame more, with the finger still down; DragUp would
    // already have released it.
    RunFrames(12);
    EXPECT_GE(Y(sr), c.whileDragMin) << c.name;
    EXPECT_LE(Y(sr), c.whileDragMax) << c.name;
    PointerUp(540, 960 + c.drag, Time::frameCount() + 1);
    RunSeconds(2);
    EXPECT_NEAR(Y(sr), c.settled, 1.0f) << c.name;
    // The next case's view stands in the same place, so this one must be gone before the pointer
    // goes down there.
    DestroyImmediate(sr->gameObject());
  }
}

TEST_F(ScrollRectTest, InertiaCarriesAFlickOnAndSlowsDown) {
  ScrollRect* sr = View(ScrollRect::MovementType::Clamped, true);
  RunFrames(1);
  DragUp(200, 4);  // a quick flick
  float released = Y(sr);
  EXPECT_GT(sr->velocity().y, 100);
  RunFrames(10);
  float later = Y(sr);
  EXPECT_GT(later, released) << "keeps moving after release";
  RunSeconds(5);
  // The speed has to reach zero, not merely keep shrinking.
  EXPECT_FLOAT_EQ(sr->velocity().y, 0) << "and stops";
  EXPECT_LE(Y(sr), 800.0f + 1e-3f) << "never past the end when clamped";
  // A held finger before release leaves little speed.
  ScrollRect* slow = View(ScrollRect::MovementType::Clamped, true);
  RunFrames(1);
  DragUp(100, 4, true);
  EXPECT_LT(std::fabs(slow->velocity().y), 50.0f);
}

// The normalised y counts from the bottom, against the anchored y: 1 gives 0, 0.5 gives 400 and 0
// gives 800.
TEST_F(ScrollRectTest, NormalisedPositionRunsFromTheBottomToTheTop) {
  ScrollRect* sr = View(ScrollRect::MovementType::Clamped, false);
  EXPECT_NEAR(sr->normalizedPosition().y, 1, 1e-3f) << "content top at the view top";
  sr->SetNormalizedPosition({0, 0});
  EXPECT_NEAR(Y(sr), 800, 1e-3f);
  sr->SetNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(Y(sr), 400, 1e-3f);
}
