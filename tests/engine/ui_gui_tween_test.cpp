// The overlay label list of a frame, and widget tweens.

#include <gtest/gtest.h>

#include "engine/ui/GUI.h"
#include "engine/ui/UITween.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Steps frames with RunFrames and RunSeconds, then reads back the label list and tween values.
// OverlayLabel issues one label from each OnGUI call while show is set, so the first test can see
// the list refilled each frame and empty once the flag is off. The other tests start tweens on an
// Image and its RectTransform and check them midway, at their ends and after the widget is
// destroyed.
class OverlayLabel : public Behaviour {
  TOLVAN_COMPONENT(OverlayLabel, Behaviour)
 public:
  bool show = true;
  void OnGUI() override {
    if (show) GUI::Label(Rect(0, 0, 100, 100), "test version", 25, Color::red());
  }
};

class GUITweenTest : public tolvan::test::UITest {};

}  // namespace

TEST_F(GUITweenTest, OverlayLabelsLastOneFrame) {
  OverlayLabel* probe = GameObject::Create("Init")->AddComponent<OverlayLabel>();
  RunFrames(1);
  ASSERT_EQ(GUI::labels().size(), 1u);
  const GUILabel& l = GUI::labels()[0];
  EXPECT_EQ(l.text, "test version");
  EXPECT_EQ(l.rect, Rect(0, 0, 100, 100));
  EXPECT_EQ(l.fontSize, 25);
  EXPECT_EQ(l.color, Color::red());
  RunFrames(3);
  EXPECT_EQ(GUI::labels().size(), 1u) << "one per frame, not piling up";
  probe->show = false;
  RunFrames(1);
  EXPECT_TRUE(GUI::labels().empty());
}

TEST_F(GUITweenTest, FillAndAnchorTweensReachTheirEnds) {
  Image* img = ImageWidget("Icon", nullptr, {100, 100});
  img->type = Image::Type::Filled;
  img->SetFillAmount(0);
  int done = 0;
  tween::DoFillAmount(img, 0.6f, 0.2f).SetEase(tween::Ease::Linear).OnComplete([&] { ++done; });
  auto* rt = img->rectTransform();
  tween::DoAnchorPosX(rt, 220, 0.5f).SetEase(tween::Ease::Linear);
  // The fill is halfway through its 0.2 s, at 0.3, and the 0.5 s move has covered a fifth of 220,
  // which is 44.
  RunFrames(6);  // 0.1 s
  EXPECT_NEAR(img->fillAmount(), 0.3f, 0.02f);
  EXPECT_NEAR(rt->anchoredPosition().x, 44, 2);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.6f);
  EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 220);
  EXPECT_EQ(done, 1);
  // A fill tween cannot leave 0..1.
  tween::DoFillAmount(img, 3, 0.1f);
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1);
}

TEST_F(GUITweenTest, AWidgetTweenDiesWithItsWidget) {
  Image* img = ImageWidget("Icon", nullptr, {100, 100});
  bool completed = false;
  tween::DoFillAmount(img, 0, 1).OnComplete([&] { completed = true; });
  tween::DoAnchorPosX(img->rectTransform(), 100, 1);
  RunFrames(2);
  // Both one-second tweens are still running here. Waiting 2 s more would let them finish if they
  // outlived the widget.
  Destroy(img->gameObject());
  RunSeconds(2);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tween::ActiveCount(), 0);
}
