// Image geometry: whole, nine-sliced and filled pictures, native size.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/ui/Image.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Checks the triangles that Image::PopulateMesh writes for filled and sliced pictures, and the
// draw item that UISystem::Refresh makes from a plain one. Area and Covers read the vertices in
// threes as separate triangles, so fills are judged by how much and which points they cover,
// however the mesh is cut. The sliced and drawn tests depend on vertex count and order as well.
class ImageTest : public tolvan::test::UITest {
 protected:
  static float Area(const std::vector<UIVertex>& v) {
    float a = 0;
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round to a huge bound.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
      Vector2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
      // Half the cross product of two edges. The absolute value makes winding irrelevant, and
      // overlapping triangles count twice, so an overlap shows up as too much area.
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
  }
  static bool Covers(const std::vector<UIVertex>& v, Vector2 pt) {
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
      Vector2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
      auto side = [](Vector2 p, Vector2 q, Vector2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
      float d1 = side(a, b, pt), d2 = side(b, c, pt), d3 = side(c, a, pt);
      // The point is outside only when the signs disagree. A zero counts as neither sign, so
      // points on an edge are covered, and either winding works.
      bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
      if (!(neg && pos)) return true;
    }
    return false;
  }
};

}  // namespace

TEST_F(ImageTest, FillsCoverTheExpectedPart) {
  using M = Image::FillMethod;
  struct Case {
    std::string name;
    M method;
    // What a number stands for depends on the method: 0 is left for Horizontal but bottom for
    // Radial360, and 1 is right for Horizontal but top for Vertical.
    int origin;
    bool clockwise;
    float amount;
    float area;                       // of the 200 x 100 rectangle (20000)
    std::vector<Vector2> inside, outside;  // probe points, local (rectangle from -100, -50)
  };
  // The expected area is the amount times 20000. A quarter turn clockwise from the bottom sweeps
  // the lower-left quadrant, 100 x 50 = 5000, so (-60, -30) is covered and (60, -30) is not.
  const std::vector<Case> cases = {
      {"horizontal from the left", M::Horizontal, 0, true, 0.25f, 5000, {{-90, 0}}, {{0, 0}}},
      {"horizontal from the right", M::Horizontal, 1, true, 0.25f, 5000, {{90, 0}}, {{0, 0}}},
      {"vertical from the top", M::Vertical, 1, true, 0.5f, 10000, {{0, 40}}, {{0, -40}}},
      {"radial 360, a quarter clockwise from the bottom", M::Radial360, 0, true, 0.25f, 5000, {{-60, -30}}, {{60, -30}, {0, 40}}},
      {"radial 360, a quarter counter-clockwise", M::Radial360, 0, false, 0.25f, 5000, {{60, -30}}, {{-60, -30}}},
      {"radial 360, three quarters from the top", M::Radial360, 2, true, 0.75f, 15000, {{60, 30}, {0, -40}}, {{-60, 30}}},
      {"radial 360, full", M::Radial360, 0, true, 1, 20000, {{-99, 49}}, {}},
      {"radial 180 from the bottom, half", M::Radial180, 0, true, 0.5f, 10000, {{-60, 20}}, {{60, 20}}},
      {"radial 90 from the bottom-left, half", M::Radial90, 0, true, 0.5f, 10000, {{-50, 40}}, {{80, -40}}},
      {"nothing", M::Radial360, 0, true, 0, 0, {}, {{0, 0}}},
  };
  for (const Case& c : cases) {
    Image* img = ImageWidget("Fill", nullptr, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->SetFillAmount(c.amount);
    std::vector<UIVertex> v;
    img->PopulateMesh(v);
    EXPECT_NEAR(Area(v), c.area, 1.0f) << c.name;
    for (Vector2 p : c.inside) EXPECT_TRUE(Covers(v, p)) << c.name << " should cover " << p.x << "," << p.y;
    for (Vector2 p : c.outside) EXPECT_FALSE(Covers(v, p)) << c.name << " should leave " << p.x << "," << p.y;
    DestroyImmediate(img->gameObject());
  }
}

TEST_F(ImageTest, FillAmountStaysBetweenZeroAndOne) {
  Image* img = ImageWidget("Fill", nullptr, {100, 100});
  // Only the first pair spells out its type; the other braces convert to it. NAN has its own case
  // because it compares false with everything, so a clamp made of plain comparisons can let it
  // through.
  for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {NAN, 0.0f}}) {
    img->SetFillAmount(in);
    EXPECT_FLOAT_EQ(img->fillAmount(), out) << in;
  }
}

TEST_F(ImageTest, SlicedPicturesKeepTheirCornersAndNativeSizeUsesThePicture) {
  auto sprite = Resources::Load<Sprite>("UI/Common/round_button");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->border.x, 30) << "read from round_button.sprite.json";
  Image* img = ImageWidget("Button", nullptr, {400, 130});
  img->sprite = sprite;
  img->type = Image::Type::Sliced;
  std::vector<UIVertex> v;
  img->PopulateMesh(v);
  // Nine patches of two triangles, with no shared vertices.
  EXPECT_EQ(v.size(), 9u * 6u);
  EXPECT_NEAR(Area(v), 400 * 130, 1.0f);
  // The bottom-left patch is the picture's 30 x 30 corner at full size.
  EXPECT_NEAR(v[0].position.x, -200, 1e-3f);
  // The 30 pixel border is not stretched with the 400 wide widget: -200 + 30 = -170. In the 64
  // pixel wide picture the same edge lies at u = 30/64.
  EXPECT_NEAR(v[2].position.x, -170, 1e-3f);
  EXPECT_NEAR(v[2].uv.x, 30.0f / 64.0f, 1e-5f);
  img->SetNativeSize();
  EXPECT_NEAR(img->rectTransform()->width(), 64, 1e-3f);
  EXPECT_NEAR(img->rectTransform()->height(), 64, 1e-3f);
  // Colour and a button's tint multiply into the vertices.
  img->color = {1, 0.5f, 0.5f, 0.5f};
  img->tint = {0.5f, 1, 1, 1};
  // Emptied so that v[0] can only come from the second call.
  v.clear();
  img->PopulateMesh(v);
  EXPECT_EQ(v[0].color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(ImageTest, ADrawnImageIsTrianglesInScreenPixels) {
  Image* img = ImageWidget("Dot", nullptr, {100, 50}, {100, 200});
  img->material = UIMaterial::Gray();
  UISystem::Refresh();
  const auto& items = UIDrawList::Current().items();
  ASSERT_EQ(items.size(), 1u);
  const UIDrawItem& it = items[0];
  EXPECT_EQ(it.kind, UIDrawItem::Kind::Mesh);
  EXPECT_EQ(it.material->shader, UIShader::Grayscale);
  ASSERT_EQ(it.vertices.size(), 6u);
  // Centred on the 1080 x 1920 screen, moved by (100, 200).
  EXPECT_NEAR(it.vertices[0].position.x, 540 + 100 - 50, 1e-2f);
  EXPECT_NEAR(it.vertices[0].position.y, 960 + 200 - 25, 1e-2f);
  // (640, 1160) is the centre of the moved image. The screen centre (540, 960) now lies left of
  // its edge at 590, so a lost offset would fail both checks.
  EXPECT_TRUE(it.Contains({640, 1160}));
  EXPECT_FALSE(it.Contains({540, 960}));
}
