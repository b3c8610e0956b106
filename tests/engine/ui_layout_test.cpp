// Layout groups place their children; content size fitters follow them.

#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Builds small widget trees, runs the layout and compares where the children end up. Container
// makes a parent with children, Placed turns their corners into rectangles measured from the
// parent's top-left, and ExpectRects compares those with a table. A layout pass has to come
// between setting up a group and calling Placed, either through RunFrames(1) or through
// ForceRebuildLayoutImmediate.
class LayoutTest : public tolvan::test::UITest {
 protected:
  // A 600 x 400 container with children of the given sizes.
  RectTransform* Container(const std::vector<Vector2>& sizes) {
    RectTransform* c = Widget("Container", nullptr, {600, 400});
    // The order of sizes becomes the child order, which the groups follow and the expected lists
    // are written in.
    for (size_t i = 0; i < sizes.size(); ++i) Widget("Child" + std::to_string(i), c, sizes[i]);
    return c;
  }
  // Child rectangles in the container's space, measured from its top-left
  // corner (x right, y down) like the layout does.
  static std::vector<Rect> Placed(RectTransform* c) {
    std::vector<Rect> out;
    Rect pr = c->rect();
    // Inactive children are listed too, so an index into the result is always the child's own
    // index.
    for (Transform* t : c->children()) {
      auto* rt = static_cast<RectTransform*>(t);
      auto k = rt->GetLocalCorners();
      // Going through world space takes in the child's anchors, pivot and position. Corner 0 is
      // the bottom-left and corner 2 the top-right.
      Vector3 bl = c->InverseTransformPoint(rt->TransformPoint(k[0]));
      Vector3 tr = c->InverseTransformPoint(rt->TransformPoint(k[2]));
      // Local y points up, so the distance down is the parent's top minus the child's top: with
      // the parent's top at 200, a child's top at 145 gives y = 55.
      out.push_back(Rect(bl.x - pr.x, pr.yMax() - tr.y, tr.x - bl.x, tr.y - bl.y));
    }
    return out;
  }
  static void ExpectRects(const std::vector<Rect>& got, const std::vector<Rect>& want, const std::string& name) {
    // Stops this helper before the loop could index past the shorter list. The calling test still
    // goes on to its next case.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << name << " child " << i << " x";
      EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << name << " child " << i << " y";
      EXPECT_NEAR(got[i].width, want[i].width, 1e-3f) << name << " child " << i << " width";
      EXPECT_NEAR(got[i].height, want[i].height, 1e-3f) << name << " child " << i << " height";
    }
  }
};

}  // namespace

TEST_F(LayoutTest, HorizontalAndVerticalGroupsStackChildren) {
  struct Case {
    std::string name;
    bool vertical;
    float spacing;
    // The order is left, right, top, bottom: {20, 0, 30, 0} leaves 580 x 370 of the 600 x 400 box,
    // starting at (20, 30).
    RectOffset padding;
    TextAnchor alignment;
    bool controlSize, forceExpand, reverse;
    std::vector<Rect> expected;
  };
  const std::vector<Vector2> sizes = {{100, 50}, {150, 80}, {50, 100}};
  // Expected rectangles stay in child order even when the row is reversed. There the last child is
  // placed first: 50 wide at 0, then 150 at 50 + 10 = 60, then 100 at 60 + 150 + 10 = 220. The
  // centred column is 50 + 80 + 100 = 230 high, so it starts at (400 - 230) / 2 = 85.
  const std::vector<Case> cases = {
      {"row, top-left", false, 10, {}, TextAnchor::UpperLeft, false, false, false,
       {{0, 0, 100, 50}, {110, 0, 150, 80}, {270, 0, 50, 100}}},
      {"row with padding, centred", false, 10, {20, 0, 30, 0}, TextAnchor::MiddleCenter, false, false, false,
       // 320 wide block in 580 of inner width: starts at 20 + 130; rows centred in 370 of inner height
       {{150, 30 + 160, 100, 50}, {260, 30 + 145, 150, 80}, {420, 30 + 135, 50, 100}}},
      {"row, bottom-right", false, 0, {}, TextAnchor::LowerRight, false, false, false,
       {{300, 350, 100, 50}, {400, 320, 150, 80}, {550, 300, 50, 100}}},
      {"row, reversed", false, 10, {}, TextAnchor::UpperLeft, false, false, true,
       {{220, 0, 100, 50}, {60, 0, 150, 80}, {0, 0, 50, 100}}},
      {"row, spread over the width", false, 0, {}, TextAnchor::UpperLeft, false, true, false,
       // 600 - 300 = 300 spare, 100 more per slot; children keep their size at the slot's start
       {{0, 0, 100, 50}, {200, 0, 150, 80}, {450, 0, 50, 100}}},
      {"row, sized to share the width and fill the height", false, 0, {}, TextAnchor::UpperLeft, true, true, false,
       {{0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 200, 400}}},
      {"column, top-left", true, 5, {}, TextAnchor::UpperLeft, false, false, false,
       {{0, 0, 100, 50}, {0, 55, 150, 80}, {0, 140, 50, 100}}},
      {"column, centred", true, 0, {}, TextAnchor::MiddleCenter, false, false, false,
       {{250, 85, 100, 50}, {225, 135, 150, 80}, {275, 215, 50, 100}}},
  };
  for (const Case& c : cases) {
    RectTransform* box = Container(sizes);
    // Rows and columns share their settings through this base class, so one block of assignments
    // serves both.
    HorizontalOrVerticalLayoutGroup* g;
    if (c.vertical)
      g = box->gameObject()->AddComponent<VerticalLayoutGroup>();
    else
      g = box->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->spacing = c.spacing;
    g->padding = c.padding;
    g->childAlignment = c.alignment;
    g->childControlWidth = g->childControlHeight = c.controlSize;
    g->childForceExpandWidth = g->childForceExpandHeight = c.forceExpand;
    g->reverseArrangement = c.reverse;
    RunFrames(1);  // the UI step lays out every canvas
    ExpectRects(Placed(box), c.expected, c.name);
    // Removed at once, so the next case's frame doesn't lay out this box as well.
    DestroyImmediate(box->gameObject());
  }
}

TEST_F(LayoutTest, GridsFillCellsFromTheirStartCorner) {
  struct Case {
    std::string name;
    GridLayoutGroup::Constraint constraint;
    int count;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    TextAnchor alignment;
    std::vector<Rect> expected;
  };
  using G = GridLayoutGroup;
  // Seven children never fill the last line. With three rows filled downwards, the seventh starts
  // a third column at x = 2 * 110 = 220. With two columns the fourth row runs from 330 to 430,
  // past the 400 high box, since the grid neither shrinks nor drops cells that don't fit.
  const std::vector<Case> cases = {
      // 100 x 100 cells, 10 apart, in a 600 x 400 box: 5 fit across.
      {"flexible rows", G::Constraint::Flexible, 0, G::Corner::UpperLeft, G::Axis::Horizontal, TextAnchor::UpperLeft,
       {{0, 0, 100, 100}, {110, 0, 100, 100}, {220, 0, 100, 100}, {330, 0, 100, 100}, {440, 0, 100, 100},
        {0, 110, 100, 100}, {110, 110, 100, 100}}},
      {"two columns", G::Constraint::FixedColumnCount, 2, G::Corner::UpperLeft, G::Axis::Horizontal, TextAnchor::UpperLeft,
       {{0, 0, 100, 100}, {110, 0, 100, 100}, {0, 110, 100, 100}, {110, 110, 100, 100}, {0, 220, 100, 100},
        {110, 220, 100, 100}, {0, 330, 100, 100}}},
      {"three rows, filled down first", G::Constraint::FixedRowCount, 3, G::Corner::UpperLeft, G::Axis::Vertical,
       TextAnchor::UpperLeft,
       {{0, 0, 100, 100}, {0, 110, 100, 100}, {0, 220, 100, 100}, {110, 0, 100, 100}, {110, 110, 100, 100},
        {110, 220, 100, 100}, {220, 0, 100, 100}}},
      {"two columns from the top-right, centred", G::Constraint::FixedColumnCount, 2, G::Corner::UpperRight,
       G::Axis::Horizontal, TextAnchor::UpperCenter,
       // the 210 wide block starts at (600 - 210) / 2
       {{305, 0, 100, 100}, {195, 0, 100, 100}, {305, 110, 100, 100}, {195, 110, 100, 100}, {305, 220, 100, 100},
        {195, 220, 100, 100}, {305, 330, 100, 100}}},
  };
  for (const Case& c : cases) {
    // The children start at 30 x 30, so the expected 100 x 100 shows that the grid sets their
    // size, unlike a row or column without size control.
    RectTransform* box = Container(std::vector<Vector2>(7, Vector2{30, 30}));
    auto* g = box->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    g->constraint = c.constraint;
    g->constraintCount = c.count;
    g->startCorner = c.corner;
    g->startAxis = c.axis;
    g->childAlignment = c.alignment;
    // Lays out the box right here, with no frame run, so Placed can read the result on the next
    // line.
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    ExpectRects(Placed(box), c.expected, c.name);
    DestroyImmediate(box->gameObject());
  }
}

TEST_F(LayoutTest, InactiveAndIgnoredChildrenTakeNoPlace) {
  RectTransform* box = Container({{100, 50}, {100, 50}, {100, 50}});
  box->gameObject()->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
  box->GetChild(0)->gameObject()->SetActive(false);
  box->GetChild(1)->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  // Placed by hand from the box's centre: 100 wide at -250 puts its left edge at -300, which is x
  // = 0, and 50 high puts its top at 25, which is y = 200 - 25 = 175.
  static_cast<RectTransform*>(box->GetChild(1))->SetAnchoredPosition({-250, 0});
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  auto placed = Placed(box);
  EXPECT_NEAR(placed[2].x, 0, 1e-3f) << "the only laid-out child starts the row";
  EXPECT_NEAR(placed[1].x, 0, 1e-3f) << "the ignored child stays where it was put";
  // The y value tells the two apart, since both start at x = 0; a child laid out by the row would
  // be at y = 0.
  EXPECT_NEAR(placed[1].y, 175, 1e-3f);
}

TEST_F(LayoutTest, ContentGrowsWithItsListAndControlledSizesComeFromTheChildren) {
  RectTransform* content = Widget("Content", nullptr, {0, 0}, {}, {0.5f, 1}, {0.5f, 1});
  // With the pivot and anchors at the top centre, added height extends downwards and the top edge
  // stays put.
  content->SetPivot({0.5f, 1});
  auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->spacing = 20;
  v->padding = {10, 10, 10, 10};
  // The group sets the rows' widths from their preferred widths but leaves their heights alone, so
  // the 100 given to each row counts.
  v->childControlWidth = true;
  v->childControlHeight = false;
  // Sits on the same object as the group and sizes that object to what the group asks for: the
  // rows plus gaps and padding.
  auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) {
    RectTransform* row = Widget("Row" + std::to_string(i), content, {10, 100});
    // Gives 300, 350, 400 and 450. The 10 each row was created with plays no part in its width.
    row->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 300 + 50.0f * i;
  }
  RunFrames(1);
  // 4 rows of 100 with 3 gaps of 20 and padding 10 + 10; the widest row is 450.
  EXPECT_NEAR(content->height(), 480, 1e-3f);
  EXPECT_NEAR(content->width(), 470, 1e-3f);
  auto placed = Placed(content);
  // Each row above takes 100 plus a gap of 20, after 10 of padding: 370.
  EXPECT_NEAR(placed[3].y, 10 + 3 * 120, 1e-3f);
  EXPECT_NEAR(placed[3].width, 450, 1e-3f);
  // A fifth row makes it longer at the next layout.
  Widget("Row4", content, {10, 100});
  // No rebuild is requested here, so the frame itself has to notice the new child. Five rows, four
  // gaps and the padding come to 500 + 80 + 20 = 600.
  RunFrames(1);
  EXPECT_NEAR(content->height(), 600, 1e-3f);
}
