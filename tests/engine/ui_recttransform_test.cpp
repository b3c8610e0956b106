// Widget rectangles: anchors, pivot, size and the local position that follows.

#include <gtest/gtest.h>

#include "engine/object/Template.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {
// Builds widgets under a 1080 x 1920 canvas and compares size, own rectangle and local position
// with figures worked out by hand. The inputs are anchors, pivot, size delta and anchored
// position; the local position follows from them and from the parent's rectangle. The tests set
// one side and read the other, also after the parent is resized, replaced or copied from a
// template. Values are read straight after each call, with no frame run in between, so a change
// must show at once.
class RectTransformTest : public tolvan::test::UITest {};

// The tolerance absorbs float rounding; the label tells which case failed, since the reported line
// is in this helper.
void ExpectNear(Vector2 a, Vector2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}
}  // namespace

// The canvas is 1080 x 1920 with its pivot in the middle: its own rectangle
// runs from (-540, -960) to (540, 960).
TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheRectangleAndPlace) {
  // The first five vectors are inputs, the last two the expected results. A size is the anchor
  // span times the parent's size, plus the size delta.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 size, localPosition;
  };
  // The place is the anchored position added to the anchor point, which for a stretched axis is
  // taken at the pivot's fraction of the span. Bottom-left corner: (-540, -960) + (30, 40) =
  // (-510, -920). Inset: 1080 - 40 = 1040 wide. Top bar: x halfway between -540 and 540 is 0, and
  // y is 960.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, 20}, {200, 100}, {10, 20}},
      {"bottom-left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {30, 40}, {200, 100}, {-510, -920}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-30, -40}, {200, 100}, {510, 920}},
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1080, 1920}, {0, 0}},
      {"stretched, inset by 20 each side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, {1040, 1880}, {0, 0}},
      {"top bar, full width", {0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, 0}, {1080, 150}, {0, 960}},
      {"left column, pivot left", {0, 0}, {0, 1}, {0, 0.5f}, {300, 0}, {0, 0}, {300, 1920}, {-540, 0}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = Widget(c.name, nullptr, c.sizeDelta);
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    ExpectNear(rt->size(), c.size, c.name);
    Vector3 lp = rt->localPosition();
    ExpectNear({lp.x, lp.y}, c.localPosition, c.name);
    // A widget's own rectangle has its pivot at the origin, so the top bar's minimum is (-540,
    // -150).
    ExpectNear(rt->rect().min(), {-c.pivot.x * c.size.x, -c.pivot.y * c.size.y}, c.name);
  }
}

TEST_F(RectTransformTest, ChildrenFollowWhenTheParentRectangleChanges) {
  RectTransform* panel = Widget("Panel", nullptr, {400, 400});
  // Anchored to all four sides, so its size is the panel's less 20: 380 at first, then 580 x 280.
  RectTransform* fill = Widget("Fill", panel, {-20, -20}, {}, {0, 0}, {1, 1});
  RectTransform* corner = Widget("Corner", panel, {50, 50}, {0, 0}, {1, 1}, {1, 1});
  ExpectNear(fill->size(), {380, 380}, "fill");
  ExpectNear(Vector2(corner->localPosition()), {200, 200}, "corner");
  // Only the panel is touched; both children must pick up the change through it.
  panel->SetSizeDelta({600, 300});
  ExpectNear(fill->size(), {580, 280}, "fill after resize");
  ExpectNear(Vector2(corner->localPosition()), {300, 150}, "corner after resize");
  // Moving the pivot moves the rectangle's corners relative to its place.
  panel->SetPivot({0, 0});
  // With the pivot at the bottom-left, the panel runs from (0, 0) to (600, 300), so its top-right
  // corner is now at (600, 300).
  ExpectNear(Vector2(corner->localPosition()), {600, 300}, "corner after pivot change");
}

TEST_F(RectTransformTest, SettingTheLocalOrWorldPositionMovesTheAnchoredPosition) {
  RectTransform* rt = Widget("W", nullptr, {100, 100}, {0, 0}, {0, 0}, {0, 0});
  // The inverse direction: the anchor is the canvas corner (-540, -960), so -440 + 540 = 100 and
  // -860 + 960 = 100. The z value has no anchored counterpart and is kept as given.
  rt->SetLocalPosition({-440, -860, 5});
  ExpectNear(rt->anchoredPosition(), {100, 100}, "from local");
  EXPECT_FLOAT_EQ(rt->localPosition().z, 5);
  // The parent's origin is its pivot, the middle of the canvas, which lies (540, 960) from the
  // bottom-left anchor.
  Vector3 world = rt->parent()->TransformPoint({0, 0, 0});
  rt->SetPosition(world);
  ExpectNear(rt->anchoredPosition(), {540, 960}, "from world");
}

TEST_F(RectTransformTest, ReparentingKeepsTheAnchoredPlaceOrTheWorldPlace) {
  RectTransform* a = Widget("A", nullptr, {400, 400}, {-200, 0});
  RectTransform* b = Widget("B", nullptr, {200, 200}, {300, 0});
  // Both anchors meet in one point, so the size delta alone gives the size and a new parent cannot
  // alter it.
  RectTransform* item = Widget("Item", a, {50, 50}, {10, 10}, {0, 0}, {0, 0});
  Vector3 before = item->position();
  item->SetParent(b, true);
  EXPECT_NEAR(Vector3::Distance(item->position(), before), 0, 1e-3f);
  ExpectNear(item->size(), {50, 50}, "size kept with the world place");
  // Keeping the world place rewrote the anchored position, so the value is read back after this
  // move instead of being taken as the first (10, 10).
  item->SetParent(a, false);
  // Without keeping the world place, the anchored position stays and the
  // place follows the new parent's rectangle.
  Vector2 anchored = item->anchoredPosition();
  item->SetParent(b, false);
  ExpectNear(item->anchoredPosition(), anchored, "anchored kept");
  // B is 200 x 200 around its pivot, which puts its bottom-left corner, the item's anchor, at
  // (-100, -100).
  ExpectNear(Vector2(item->localPosition()), Vector2{-100, -100} + anchored, "placed in B");
}

TEST_F(RectTransformTest, InsetFromAParentEdge) {
  RectTransform* panel = Widget("Panel", nullptr, {400, 300});
  RectTransform* rt = Widget("W", panel, {10, 10});
  // Each call settles one axis: x runs from -180 to -80, and the next call makes y run from 70 to
  // 120.
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 100);
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 30, 50);
  auto c = rt->GetLocalCorners();
  // Corners 0 and 2 are the bottom-left and top-right. Going through world space into the panel's
  // space makes the check independent of the widget's anchors and pivot.
  Vector3 bl = panel->InverseTransformPoint(rt->TransformPoint(c[0]));
  Vector3 tr = panel->InverseTransformPoint(rt->TransformPoint(c[2]));
  ExpectNear({bl.x, bl.y}, {-200 + 20, 150 - 30 - 50}, "bottom-left");
  ExpectNear({tr.x, tr.y}, {-200 + 120, 150 - 30}, "top-right");
}

TEST_F(RectTransformTest, TemplatesAndCopiesKeepTheLayout) {
  Json node = Json::parse(R"({
    "name": "Screen", "transform": {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                    "sizeDelta": {"x": 0, "y": 0}},
    "children": [ {"name": "Btn", "transform": {"type": "RectTransform", "anchorMin": {"x": 1, "y": 0},
                   "anchorMax": {"x": 1, "y": 0}, "pivot": {"x": 1, "y": 0}, "sizeDelta": {"x": 200, "y": 80},
                   "anchoredPosition": {"x": -20, "y": 20}}} ]
  })");
  std::string error;
  GameObject* tpl = BuildTemplate(node, &error);
  ASSERT_NE(tpl, nullptr) << error;
  GameObject* copy = Instantiate(tpl, root);
  // The cast fails if the template's type field was ignored and a plain transform was built.
  auto* screen = dynamic_cast<RectTransform*>(copy->transform());
  ASSERT_NE(screen, nullptr);
  ExpectNear(screen->size(), {1080, 1920}, "screen stretched over the canvas");
  auto* btn = dynamic_cast<RectTransform*>(screen->Find("Btn"));
  ASSERT_NE(btn, nullptr);
  // Anchor and pivot are both the bottom-right corner, (540, -960), so the offset (-20, 20) is
  // applied to it directly.
  ExpectNear(Vector2(btn->localPosition()), {540 - 20, -960 + 20}, "button in the bottom-right corner");
  // Written back, the template keeps the widget fields.
  Json written = WriteTemplate(copy);
  EXPECT_EQ(written["children"][0]["transform"]["type"], "RectTransform");
  EXPECT_EQ(written["children"][0]["transform"]["anchoredPosition"]["x"], -20);
  DestroyImmediate(tpl);
}
