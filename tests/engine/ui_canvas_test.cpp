// Root canvases: the scaler's size for each screen shape, placement in front
// of a camera, and screen points to local points.

#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {
class CanvasTest : public tolvan::test::UITest {
 protected:
  void TearDown() override {
    Screen::SetSize(1080, 1920);
    UITest::TearDown();
  }
};
}  // namespace

TEST_F(CanvasTest, ScalerSizesTheCanvasForTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale, canvasW, canvasH;
  };
  const Case cases[] = {
      {1080, 1920, 1, 1.0f, 1080, 1920},
      {540, 960, 1, 0.5f, 1080, 1920},      // same shape, smaller
      {1080, 2340, 1, 1.21875f, 886.15f, 1920},  // taller phone: height matched, narrower canvas
      {1440, 1920, 1, 1.0f, 1440, 1920},   // wider screen: more room at the sides
      {1080, 2340, 0, 1.0f, 1080, 2340},   // match the width instead
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
    UISystem::Refresh();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(root->width(), c.canvasW, 0.05f) << c.w << "x" << c.h;
    EXPECT_NEAR(root->height(), c.canvasH, 0.05f) << c.w << "x" << c.h;
  }
}

TEST_F(CanvasTest, OverlayCanvasMapsCanvasUnitsToScreenPixels) {
  Screen::SetSize(540, 960);
  UISystem::Refresh();
  RectTransform* w = Widget("W", nullptr, {200, 100}, {0, 0}, {0, 0}, {0, 0});
  w->SetPivot({0, 0});
  auto corners = w->GetWorldCorners();
  EXPECT_NEAR(canvas->WorldToScreenPoint(corners[0]).x, 0, 1e-3f);
  EXPECT_NEAR(canvas->WorldToScreenPoint(corners[2]).x, 100, 1e-3f);  // half scale
  EXPECT_NEAR(canvas->WorldToScreenPoint(corners[2]).y, 50, 1e-3f);
}

TEST_F(CanvasTest, CameraCanvasFillsTheCameraViewWhateverItsProjection) {
  for (bool ortho : {true, false}) {
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform()->SetParent(root, false);
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 9.6f;
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 50;
    UISystem::Refresh();
    // The canvas's corners are the screen's corners.
    auto corners = root->GetWorldCorners();
    Vector3 bl = cam->WorldToScreenPoint(corners[0]), tr = cam->WorldToScreenPoint(corners[2]);
    EXPECT_NEAR(bl.x, 0, 0.05f) << ortho;
    EXPECT_NEAR(bl.y, 0, 0.05f) << ortho;
    EXPECT_NEAR(tr.x, 1080, 0.05f) << ortho;
    EXPECT_NEAR(tr.y, 1920, 0.05f) << ortho;
    EXPECT_NEAR(bl.z, 50, 1e-2f) << ortho;
    // And a screen point lands on the matching local point of a widget.
    RectTransform* w = Widget("W", nullptr, {200, 200}, {100, -300});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(w, {540 + 100 + 30, 960 - 300 - 40}, cam, local));
    EXPECT_NEAR(local.x, 30, 0.05f) << ortho;
    EXPECT_NEAR(local.y, -40, 0.05f) << ortho;
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(w, {640, 660}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(w, {540, 960}, cam));
    DestroyImmediate(w->gameObject());
    DestroyImmediate(camGo);
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  }
}

TEST_F(CanvasTest, NestedCanvasesDrawWithTheirParentUnlessTheyOverrideTheSorting) {
  // Two screens; the first one's popup has its own sorting order and draws
  // above the second screen although it comes first in sibling order.
  Image* a = ImageWidget("A", nullptr, {100, 100});
  Image* popup = ImageWidget("Popup", a->transform(), {50, 50});
  Image* b = ImageWidget("B", nullptr, {100, 100});
  Canvas* own = popup->gameObject()->AddComponent<Canvas>();
  UISystem::Refresh();
  auto order = [] {
    std::vector<std::string> names;
    for (const UIDrawItem& it : UIDrawList::Current().items()) names.push_back(it.gameObject->name);
    return names;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "Popup", "B"}));
  own->overrideSorting = true;
  own->sortingOrder = 10;
  UISystem::Refresh();
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "Popup"}));
  // A switched-off canvas hides what it holds; an inactive object hides its tree.
  own->SetEnabled(false);
  UISystem::Refresh();
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "B"}));
  b->gameObject()->SetActive(false);
  UISystem::Refresh();
  EXPECT_EQ(order(), (std::vector<std::string>{"A"}));
}
