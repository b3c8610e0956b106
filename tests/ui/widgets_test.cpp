// The shared widgets: busy indicator frames, the bitmap-font label, the
// sprite list, the spinner and the pulse.

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "tests/support/TestWorld.h"
#include "ui/ImageText.h"
#include "ui/LoadingUI.h"
#include "ui/SpriteArray.h"
#include "ui/UIRoot.h"
#include "ui/UIRotate.h"
#include "ui/UIZoom.h"

using namespace engine;

namespace {

// Puts widgets under the shared UI root, drives them with explicit time steps or simulated frames,
// and checks what they leave on the Image, the transform and the log. Objects start inactive so
// that a test can fill in a component's fields before activation runs its hooks; the busy
// indicator is activated by its own Show instead. Expected values come from fixed rates: 0.03 s a
// picture, 100 degrees a second, 0.4 scale units a second. Font80 gives the label tests round
// numbers, since a font size of 40 over a line height of 80 is a scale of 0.5.
class WidgetsTest : public tolvan::test::WorldTest {
 protected:
  // An inactive widget under the screen root, so its creation hook runs when it is activated.
  GameObject* Widget(const std::string& name, Vector2 size) {
    // The RectTransform has to be supplied at creation: the cast below is unchecked and relies on
    // it.
    GameObject* go = GameObject::CreateWith(name, std::make_unique<RectTransform>());
    go->SetActive(false);
    go->transform()->SetParent(UIRoot::Instance()->transform(), false);
    static_cast<RectTransform*>(go->transform())->SetSizeDelta(size);
    return go;
  }
  static std::shared_ptr<Sprite> Frame(int i) {
    char path[64];
    // Two digits, zero padded: Frame(3) loads loading_03. The longest int still fits the 64 bytes.
    std::snprintf(path, sizeof path, "UtilityUI/LoadingUI/loading_%02d", i);
    return Resources::Load<Sprite>(path);
  }
  // A fixed-size font whose line height is 80.
  static std::shared_ptr<Font> Font80() {
    return Font::Open("Fixed80", Font::SystemFontFile("DejaVuSans"), 64, false, 80);
  }
};

}  // namespace

TEST_F(WidgetsTest, BusyIndicatorStepsAFrameEvery30Milliseconds) {
  GameObject* go = Widget("Loading", {160, 160});
  Image* img = go->AddComponent<Image>();
  LoadingUI* ui = go->AddComponent<LoadingUI>();
  // Ten pictures at 0.03 s each make a cycle of 0.3 s, which the times below are chosen around.
  for (int i = 0; i < 10; ++i) ui->loadImages.push_back(Frame(i));
  ui->loadingImage = img;
  ui->Show();
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(img->sprite, ui->loadImages[0]);
  struct Step {
    float delta;
    int frame;
  };
  // Times since Show: 0.01, 0.05, 0.29 (frame 9 of 10), 0.31 (past the last: back to 0).
  const Step steps[] = {{0.01f, 0}, {0.04f, 1}, {0.24f, 9}, {0.02f, 0}, {0.035f, 1}};
  // The frame is the time since Show divided by 0.03, rounded down: 0.05 gives 1 and 0.29 gives 9.
  // The picture is checked as well as the index, since both must move together.
  for (const Step& s : steps) {
    ui->UpdateAni(s.delta);
    EXPECT_EQ(ui->frameIndex(), s.frame) << "after +" << s.delta;
    EXPECT_EQ(img->sprite, ui->loadImages[static_cast<size_t>(s.frame)]) << "after +" << s.delta;
  }
  // The wrap drops what was left of the cycle.
  ui->ResetAni();
  // One step overshoots the 0.3 s cycle by 0.01. The time must read 0 and not 0.01, which the
  // frame index alone could not tell apart.
  ui->UpdateAni(0.31f);
  EXPECT_FLOAT_EQ(ui->timing(), 0);
  // Hide keeps it, ResetAni does not show it again.
  ui->Hide();
  ui->ResetAni();
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(ui->frameIndex(), 0);
}

TEST_F(WidgetsTest, BusyIndicatorTemplateAnimatesWithTheFrames) {
  LoadingUI* ui = UIRoot::Instance()->LoadUI<LoadingUI>("UtilityUI/LoadingUI");
  ASSERT_NE(ui, nullptr);
  // The timings below depend on this count: 12 pictures x 0.03 s is the 0.36 s cycle.
  ASSERT_EQ(ui->loadImages.size(), 12u);
  for (auto& s : ui->loadImages) ASSERT_TRUE(s) << "every frame picture exists";
  ASSERT_TRUE(ui->loadingImage);
  ui->Show();
  // 0.1 / 0.03 is 3.33, well clear of a frame boundary, so rounding in the summed frame times
  // cannot change the index.
  RunFrames(6);  // 0.1 s
  EXPECT_EQ(ui->frameIndex(), 3);
  EXPECT_EQ(ui->loadingImage->sprite, ui->loadImages[3]);
  // Frame 22 is the first past 0.36 s and restarts the time at 0; two more frames bring it to
  // 0.033 s, picture 1.
  RunFrames(18);  // 0.4 s in all: one full cycle of 0.36 s went by
  EXPECT_LT(ui->frameIndex(), 3);
}

TEST_F(WidgetsTest, ImageTextScalesToTheBitmapFontAndFitsItsWidth) {
  struct Case {
    const char* name;
    std::string text;
    int fontSize;
    bool bestFit;
    float width;
    float scale;
    Vector2 size;
  };
  const Case cases[] = {
      {"plain", "0123456789", 40, false, 50, 0.5f, {50, 100}},
      {"best fit, too long", "0123456789", 40, true, 50, 0.25f, {200, 80}},
      {"best fit, fits", "0123", 40, true, 300, 0.5f, {300, 100}},
      {"characters, not bytes", "一二三四五六七八九十", 40, true, 50, 0.25f, {200, 80}},
  };
  // Without best fit the scale is 40 / 80 and the rectangle is left alone. With it, a text needs
  // characters x 40 x 0.5 units: ten need 200, more than 50, so the scale is 50 / 200 = 0.25 and
  // the rectangle widens to 200. Four need 80 and fit in 300. The Chinese text has ten characters
  // in 30 UTF-8 bytes; counting bytes would ask for 600.
  for (const Case& c : cases) {
    GameObject* go = Widget(c.name, {c.width, 100});
    ImageText* t = go->AddComponent<ImageText>();
    t->font = Font80();
    t->fontSize = c.fontSize;
    t->resizeTextForBestFit = c.bestFit;
    // The qualified call picks the base class's setter, so the sizing under test is the one done
    // on activation.
    t->Text::SetText(c.text);
    go->SetActive(true);
    // The width is the one from before the fit, even where the rectangle has been widened to 200
    // since.
    EXPECT_FLOAT_EQ(t->originWidth, c.width) << c.name;
    EXPECT_NEAR(go->transform()->localScale().x, c.scale, 1e-5f) << c.name;
    EXPECT_NEAR(go->transform()->localScale().y, c.scale, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(go->transform()->localScale().z, 1) << c.name;
    EXPECT_NEAR(t->rectTransform()->width(), c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(t->rectTransform()->height(), c.size.y, 1e-3f) << c.name;
  }
}

TEST_F(WidgetsTest, ImageTextReappliesItsSizeWhenTheTextChanges) {
  GameObject* go = Widget("Count", {100, 80});
  ImageText* t = go->AddComponent<ImageText>();
  t->font = Font80();
  t->fontSize = 40;
  t->resizeTextForBestFit = true;
  go->SetActive(true);
  EXPECT_NEAR(go->transform()->localScale().x, 0.5f, 1e-5f);  // empty text fits
  t->SetText("12345678");  // needs 8 x 40 x 0.5 = 160 > 100
  EXPECT_EQ(t->text(), "12345678");
  EXPECT_NEAR(go->transform()->localScale().x, 100.0f / 160.0f, 1e-5f);
  // Sizes of 1 or less, or a label without a font, change nothing.
  t->SetNFontSize(1);
  EXPECT_NEAR(go->transform()->localScale().x, 100.0f / 160.0f, 1e-5f);
  t->font = nullptr;
  // Font size 80 would need 8 x 80 x 0.5 = 320 units, so a resize that went ahead without a font
  // would show in the scale.
  t->SetNFontSize(80);
  EXPECT_NEAR(go->transform()->localScale().x, 100.0f / 160.0f, 1e-5f);
  // Enabled again, it measures its (now widened) rectangle afresh.
  t->font = Font80();
  go->SetActive(false);
  go->SetActive(true);
  // Fitting the eight characters widened the rectangle from 100 to 160, so the width remembered at
  // the first activation is replaced.
  EXPECT_NEAR(t->originWidth, 160, 1e-3f);
}

TEST_F(WidgetsTest, SpriteArrayShowsOneSpriteAtItsNativeSize) {
  GameObject* go = Widget("Icon", {10, 10});
  Image* img = go->AddComponent<Image>();
  SpriteArray* arr = go->AddComponent<SpriteArray>();
  go->SetActive(true);
  arr->SpriteArr = {Frame(0), Resources::Load<Sprite>("UtilityUI/NoNetWarningUI/no_signal")};
  EXPECT_EQ(arr->Image(), img);
  arr->SetIndex(1);
  EXPECT_EQ(img->sprite, arr->SpriteArr[1]);
  // The 10 x 10 rectangle takes on the picture's own size of 160 x 160.
  EXPECT_NEAR(img->rectTransform()->width(), 160, 1e-3f);
  EXPECT_NEAR(img->rectTransform()->height(), 160, 1e-3f);
  // One past the end of the two sprites, far past it, and negative.
  for (int bad : {2, 5, -1}) {
    // A fresh capture on each pass, so the count of 1 belongs to this index alone.
    LogCapture log;
    arr->SetIndex(bad);
    EXPECT_EQ(log.Count(" 超出索引 "), 1) << bad;
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(img->sprite, arr->SpriteArr[1]) << "unchanged after " << bad;
  }
}

TEST_F(WidgetsTest, SpinnerTurns100DegreesASecondAboutZ) {
  GameObject* go = Widget("Spin", {100, 100});
  UIRotate* r = go->AddComponent<UIRotate>();
  r->Speed = 999;  // not what it spins by
  go->SetActive(true);
  RunFrames(1);  // the first update comes after Start
  Quaternion start = go->transform()->localRotation();
  RunFrames(60);
  // 60 frames of 1/60 s make one second. Angle gives the shortest turn, so 999 degrees would read
  // as 81 and fail.
  EXPECT_NEAR(Quaternion::Angle(start, go->transform()->localRotation()), 100, 0.05f);
  Vector3 e = go->transform()->localEulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.y, 0, 1e-3f);
}

TEST_F(WidgetsTest, PulseStaysBetweenItsBoundsWhateverTheFrameTime) {
  // From a smooth frame to a 5 s stall, where one step of 0.4 x 5 = 2 units is far wider than the
  // whole range of 0.4 and has to be clamped.
  for (double dt : {1.0 / 60.0, 0.1, 0.7, 5.0}) {
    GameObject* go = Widget("Pulse", {100, 100});
    // The starting scale becomes the upper bound, here 1.2 in place of the usual 1.
    go->transform()->SetLocalScale({1.2f, 1.2f, 1.2f});
    UIZoom* z = go->AddComponent<UIZoom>();
    go->SetActive(true);
    FrameLoop::RunFrame(dt);  // Start
    // Seeds outside the range, so the first sample replaces both.
    float lo = 10, hi = -10;
    // Even at 1/60 s this is 3.3 s, enough to go down and back up at one second each way, so both
    // bounds are reached.
    for (int i = 0; i < 200; ++i) {
      FrameLoop::RunFrame(dt);
      float s = go->transform()->localScale().x;
      lo = std::min(lo, s);
      hi = std::max(hi, s);
      ASSERT_GE(s, z->mixScale - 1e-6f) << dt;
      ASSERT_LE(s, 1.2f + 1e-6f) << dt;
    }
    EXPECT_FLOAT_EQ(lo, 0.8f) << dt;
    EXPECT_FLOAT_EQ(hi, 1.2f) << dt;
    // Removed before the next frame time, so no earlier pulse keeps running beside it.
    DestroyImmediate(go);
  }
}

TEST_F(WidgetsTest, PulseTakesHalfASecondEachWayWithTheDefaults) {
  GameObject* go = Widget("Pulse", {100, 100});
  UIZoom* z = go->AddComponent<UIZoom>();
  // The scale is multiplied by this vector axis by axis, so z becomes 0 and does not stay at 1.
  z->m_vect = {1, 1, 0};
  go->SetActive(true);
  RunFrames(30);  // 30 updates of 1/60 s at 0.4 a second: down by 0.2, not yet below
  EXPECT_TRUE(z->shrinking());
  // The direction turns only once the scale has gone past the bound: update 31 would reach 0.793,
  // is held at 0.8 and turns the pulse round.
  RunFrames(1);
  EXPECT_FALSE(z->shrinking());
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, 0.8f);
  EXPECT_FLOAT_EQ(go->transform()->localScale().z, 0) << "only the chosen axes pulse";
  // The same on the way up: 30 updates return to 1 without passing it, and the next one turns.
  RunFrames(30);
  EXPECT_FALSE(z->shrinking());
  RunFrames(1);
  EXPECT_TRUE(z->shrinking());
  EXPECT_FLOAT_EQ(z->currentScale(), 1);
}
