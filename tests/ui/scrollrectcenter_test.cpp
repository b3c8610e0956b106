// The centring strip: positions per child, snapping to the nearest child
// when a drag ends, centring on request, and its setup messages.

#include <gtest/gtest.h>

#include "engine/log/Debug.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"
#include "ui/ScrollRectCenter.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

// Builds small scroll strips in code and checks how ScrollRectCenter turns child sizes into
// content positions and then moves the content to one of them. A test gets a strip from Strip,
// calls Init to compute the positions and, where movement matters, registers a callback and then
// releases a drag or asks for a child. The index and target are set at once, while the movement
// and the callback take later frames, so the tests run two seconds before checking those. The last
// test goes through pointer events on a loaded screen instead.
class ScrollRectCenterTest : public tolvan::test::WorldTest {
 protected:
  enum class Layout { Horizontal, Vertical, Grid, None };

  // A strip of `view` units (width, or height when vertical) whose content
  // holds `count` children of `child` units with a layout of the given kind.
  ScrollRectCenter* Strip(Layout layout, float view, int count, float child, float spacing,
                          ScrollDir dir = ScrollDir::Horizontal, bool withScrollRect = true) {
    RectTransform* parent = UIRoot::Instance()->rectTransform();
    GameObject* go = GameObject::CreateWith("Strip", std::make_unique<RectTransform>());
    go->transform()->SetParent(parent, false);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(dir == ScrollDir::Horizontal ? Vector2{view, 200} : Vector2{200, view});
    GameObject* content = GameObject::CreateWith("Content", std::make_unique<RectTransform>());
    content->transform()->SetParent(rt, false);
    auto* crt = static_cast<RectTransform*>(content->transform());
    // With anchors and pivot in the lower left corner, the content's local x is how far its left
    // edge lies from the strip's left edge. The expected horizontal positions are given in that
    // measure.
    crt->SetAnchors({0, 0}, {0, 0});
    crt->SetPivot({0, 0});
    switch (layout) {
      case Layout::Horizontal: content->AddComponent<HorizontalLayoutGroup>()->spacing = spacing; break;
      case Layout::Vertical: content->AddComponent<VerticalLayoutGroup>()->spacing = spacing; break;
      case Layout::Grid: {
        auto* g = content->AddComponent<GridLayoutGroup>();
        g->cellSize = {child, child};
        g->spacing = {spacing, spacing};
        break;
      }
      case Layout::None: break;
    }
    for (int i = 0; i < count; ++i) {
      GameObject* c = GameObject::CreateWith("Item" + std::to_string(i), std::make_unique<RectTransform>());
      c->transform()->SetParent(crt, false);
      static_cast<RectTransform*>(c->transform())->SetSizeDelta({child, child});
    }
    if (withScrollRect) {
      ScrollRect* sr = go->AddComponent<ScrollRect>();
      sr->content = crt;
      // Starts as Clamped so that the positions test can see Init change it to Unrestricted.
      // Centring needs that freedom: with child 0 centred at 200, the content leaves 200 empty
      // units to its left.
      sr->movementType = ScrollRect::MovementType::Clamped;
    }
    // Init is left to the caller, because Dir has to be set first and some tests start a log
    // capture around both steps.
    auto* src = go->AddComponent<ScrollRectCenter>();
    src->Dir = dir;
    return src;
  }
  static RectTransform* Content(ScrollRectCenter* s) {
    return static_cast<RectTransform*>(s->transform()->Find("Content"));
  }
  // Puts the content where a drag would have left it, then begins and ends a drag without moving
  // the pointer, so the release position is exactly contentX.
  static void EndDragAt(ScrollRectCenter* s, float contentX) {
    Vector3 p = Content(s)->localPosition();
    Content(s)->SetLocalPosition({contentX, p.y, p.z});
    PointerEventData e;
    s->OnBeginDrag(e);
    s->OnEndDrag(e);
  }
};

}  // namespace

// A child is centred when the content is shifted by half the view less half the child, and the
// next child needs one child plus one spacing more. The row gives 300 - 100 = 200, then steps of
// 220 to -20 and -240; its grid gives 300 - 75 = 225 with steps of 160. Vertical strips run the
// other way: -(200 - 50) = -150, then 110 more each time, -40 and 70.
TEST_F(ScrollRectCenterTest, CentringPositionsFollowTheLayout) {
  struct Case {
    const char* name;
    Layout layout;
    ScrollDir dir;
    float view, child, spacing;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {"horizontal row", Layout::Horizontal, ScrollDir::Horizontal, 600, 200, 20, {200, -20, -240}},
      {"horizontal grid", Layout::Grid, ScrollDir::Horizontal, 600, 150, 10, {225, 65, -95}},
      {"vertical column", Layout::Vertical, ScrollDir::Vertical, 400, 100, 10, {-150, -40, 70}},
      {"vertical grid", Layout::Grid, ScrollDir::Vertical, 400, 100, 10, {-150, -40, 70}},
  };
  for (const Case& c : cases) {
    ScrollRectCenter* s = Strip(c.layout, c.view, 3, c.child, c.spacing, c.dir);
    s->Init();
    ASSERT_EQ(s->childrenPositions().size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(s->childrenPositions()[i], c.expected[i], 1e-3f) << c.name;
    EXPECT_EQ(s->GetComponent<ScrollRect>()->movementType, ScrollRect::MovementType::Unrestricted) << c.name;
    DestroyImmediate(s->gameObject());
  }
}

// A missing layout produces two lines, since the direction check still runs and reports a vertical
// layout. In all four cases the position list stays empty.
TEST_F(ScrollRectCenterTest, SetupProblemsAreLogged) {
  struct Case {
    const char* name;
    Layout layout;
    ScrollDir dir;
    bool scrollRect;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"no scroll view", Layout::Horizontal, ScrollDir::Horizontal, false, {"ScrollRect is null"}},
      {"no layout", Layout::None, ScrollDir::Horizontal, true,
       {"LayoutGroup component is null", "Horizontal ScrollView is using VerticalLayoutGroup"}},
      {"horizontal view, vertical layout", Layout::Vertical, ScrollDir::Horizontal, true,
       {"Horizontal ScrollView is using VerticalLayoutGroup"}},
      {"vertical view, horizontal layout", Layout::Horizontal, ScrollDir::Vertical, true,
       {"Vertical ScrollView is using HorizontalLayoutGroup"}},
  };
  for (const Case& c : cases) {
    // Created before the strip, so messages from building it count as well as those from Init.
    LogCapture log;
    ScrollRectCenter* s = Strip(c.layout, 600, 3, 200, 20, c.dir, c.scrollRect);
    s->Init();
    EXPECT_TRUE(s->childrenPositions().empty()) << c.name;
    for (const char* line : c.lines) EXPECT_TRUE(log.Contains(line)) << c.name << ": " << line;
    // The exact count makes an unexpected extra message fail too.
    EXPECT_EQ(log.lines().size(), c.lines.size()) << c.name;
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(ScrollRectCenterTest, ReleasingADragSnapsToTheNearestChildAndReportsIt) {
  struct Case {
    float releaseAt;
    int child;
    float target;
  };
  // The nearest position wins: -100 is 80 from -20 but 140 from -240, so child 1 is chosen. At 90
  // both 200 and -20 are 110 away. Releases beyond either end go to the end child.
  const Case cases[] = {
      {-100, 1, -20}, {250, 0, 200}, {-1000, 2, -240},
      {90, 0, 200},  // exactly between children 0 and 1: the first wins
  };
  for (const Case& c : cases) {
    ScrollRectCenter* s = Strip(Layout::Horizontal, 600, 3, 200, 20);
    s->Init();
    std::vector<int> calls;
    s->DragChangeIndexCall([&](int i) { calls.push_back(i); });
    EndDragAt(s, c.releaseAt);
    // No frame has run since the release, so the choice must already be made here.
    EXPECT_EQ(s->curCenterChildIndex(), c.child) << c.releaseAt;
    EXPECT_FLOAT_EQ(s->targetPosition(), c.target) << c.releaseAt;
    EXPECT_EQ(s->CurCenterChildItem(), Content(s)->GetChild(c.child)->gameObject());
    RunSeconds(2);
    EXPECT_FALSE(s->isCentering());
    EXPECT_NEAR(Content(s)->localPosition().x, c.target, 1.0f) << c.releaseAt;
    EXPECT_EQ(calls, std::vector<int>{c.child}) << "called back once";
    DestroyImmediate(s->gameObject());
  }
}

TEST_F(ScrollRectCenterTest, ANewDragCancelsCentring) {
  ScrollRectCenter* s = Strip(Layout::Horizontal, 600, 3, 200, 20);
  s->Init();
  int calls = 0;
  s->DragChangeIndexCall([&](int) { ++calls; });
  EndDragAt(s, -100);
  // Two frames leave the centring under way, with its callback still to come.
  RunFrames(2);
  PointerEventData e;
  s->OnBeginDrag(e);
  EXPECT_FALSE(s->isCentering());
  EXPECT_EQ(s->curCenterChildIndex(), -1);
  EXPECT_EQ(s->CurCenterChildItem(), nullptr);
  // Long enough for the cancelled centring to have finished and called back, had it gone on.
  RunSeconds(2);
  EXPECT_EQ(calls, 0);
}

TEST_F(ScrollRectCenterTest, WithoutPositionsAReleaseCentresOnZero) {
  ScrollRectCenter* s = Strip(Layout::Vertical, 600, 3, 200, 20);  // a horizontal view cannot use it
  s->Init();
  ASSERT_TRUE(s->childrenPositions().empty());
  std::vector<int> calls;
  s->DragChangeIndexCall([&](int i) { calls.push_back(i); });
  EndDragAt(s, 50);
  EXPECT_EQ(s->curCenterChildIndex(), -1);
  EXPECT_FLOAT_EQ(s->targetPosition(), 0);
  RunSeconds(2);
  // The callback still comes, with -1 for no child, so a listener must not use the index
  // unchecked.
  EXPECT_EQ(calls, std::vector<int>{-1});
}

TEST_F(ScrollRectCenterTest, CentringOnAChosenChild) {
  ScrollRectCenter* s = Strip(Layout::Horizontal, 600, 3, 200, 20);
  s->Init();
  std::vector<int> calls;
  s->DragChangeIndexCall([&](int i) { calls.push_back(i); });
  s->ByIndexChildCenter(7);  // clamped to the last child
  EXPECT_EQ(s->curCenterChildIndex(), 2);
  EXPECT_FLOAT_EQ(s->targetPosition(), -240);
  // Lets the first centring finish, so its callback comes before the next request replaces it.
  RunSeconds(2);
  EXPECT_NEAR(Content(s)->localPosition().x, -240, 1.0f);
  s->ByIndexChildCenter(-3);
  EXPECT_EQ(s->curCenterChildIndex(), 0);
  RunSeconds(2);
  EXPECT_EQ(calls, (std::vector<int>{2, 0}));
  // A vertical strip records the index without a new target.
  ScrollRectCenter* v = Strip(Layout::Vertical, 400, 3, 100, 10, ScrollDir::Vertical);
  v->Init();
  v->ByIndexChildCenter(1);
  EXPECT_EQ(v->curCenterChildIndex(), 1);
  EXPECT_FLOAT_EQ(v->targetPosition(), 0);
}

TEST_F(ScrollRectCenterTest, AFingerDragOnTheExampleStripSnapsToTheMiddleChild) {
  auto* screen = UIRoot::Instance()->LoadUI<RectTransform>("UI/ExampleUI");
  ASSERT_NE(screen, nullptr);
  auto* s = screen->Find("Panel/Strip")->gameObject()->GetComponent<ScrollRectCenter>();
  ASSERT_NE(s, nullptr);
  RunFrames(1);
  s->Init();
  ASSERT_EQ(s->childrenPositions(), (std::vector<float>{200, -20, -240}));
  // Differs from -1, which the callback can pass itself, so a callback that never came can be told
  // apart.
  int centred = -2;
  s->DragChangeIndexCall([&](int i) { centred = i; });
  // The strip's middle on screen, then a drag 100 units to the left.
  auto* strip = static_cast<RectTransform*>(s->transform());
  auto c = strip->GetWorldCorners();
  Vector2 from = Canvas::Of(strip->gameObject())->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  // The press, five moves and the release take one frame each, f to f + 6, which the seven frames
  // run below cover.
  long f = Time::frameCount() + 1;
  PointerDown(from.x, from.y, f);
  for (int i = 1; i <= 5; ++i) PointerMove(from.x - 20.0f * i, from.y, f + i);
  PointerUp(from.x - 100, from.y, f + 6);
  RunFrames(7);
  // Child 1 is nearest for a release between -130 and 90, the midpoints to its neighbours.
  EXPECT_EQ(s->curCenterChildIndex(), 1);
  RunSeconds(2);
  EXPECT_EQ(centred, 1);
  EXPECT_NEAR(Content(s)->localPosition().x, -20, 1.0f);
}
