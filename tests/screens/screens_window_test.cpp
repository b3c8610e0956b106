// The screens between levels in the real window (SDL and OpenGL under a
// private Xvfb, Mesa's software renderer): each is drawn with its own
// colours where its widgets are, and a click the X server delivers reaches
// the shop's buy button. With TOLVAN_SCREENSHOT_DIR set, each picture is
// also written there as <ClassName>.png (docs/screens/ is refreshed that way).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/render/RenderSettings.h"
#include "tests/render/TestWindow.h"
#include "tests/render/XvfbServer.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/GameExtend.h"
#include "ui/LotteryUI.h"
#include "ui/MuseumRoot.h"
#include "ui/MuseumUI.h"
#include "ui/SettingUI.h"
#include "ui/ShopUI.h"
#include "ui/ThreatUI.h"

using namespace engine;

namespace {

// Opens one screen per test in a real window and checks the colours of the pixels it finds there.
// Each test loads a level, brings up its screen, runs frames, then calls Capture, which stores the
// picture that Shows samples at a widget's place. Shows never looks at the live window, so a
// change on screen counts only after frames have run and Capture is called again. The X server is
// shared by the whole suite, while every test gets its own window and world.
struct Rgb {
  int r, g, b;
};

class ScreensWindowTest : public tolvan::test::ScreenWorldTest {
 protected:
  static void SetUpTestSuite() {
    server_ = tolvan::test::StartSuiteServer(&skipReason_);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // The skip returns here, before the base set-up and with window still null. GoogleTest calls
    // TearDown even so, which is why TearDown checks both window and server_.
    if (!server_) GTEST_SKIP() << "window tests skipped: " << skipReason_;
    tolvan::test::UseServer(*server_);
    ScreenWorldTest::SetUp();
    WindowOptions o = tolvan::test::TestWindowOptions();
    window = CreateWindowPlatform(o);
    std::string error;
    // If this fails, the test body is not run, but TearDown still shuts down and frees the window.
    ASSERT_TRUE(window->Init(&error)) << error;
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the window goes first, while the world it was opened over still
    // exists.
    if (window) window->Shutdown();
    window.reset();
    if (server_) ScreenWorldTest::TearDown();
  }

  // The window's picture; written to TOLVAN_SCREENSHOT_DIR as name.png when set.
  void Capture(const std::string& name) {
    rgba = window->Capture(width, height);
    if (const char* dir = std::getenv("TOLVAN_SCREENSHOT_DIR")) {
      std::string error;
      EXPECT_TRUE(window->SaveScreenshot((std::filesystem::path(dir) / (name + ".png")).string(), &error)) << error;
    }
  }
  // Takes a point with its origin at the bottom left, while the stored rows start at the top: in a
  // picture 960 high, y 0 reads row 959. Points outside read the nearest edge pixel. Needs a
  // Capture first, as an empty picture has no pixel to clamp to.
  Rgb At(Vector2 screen) const {
    int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Whether a small patch of a widget shows the colour. (fx, fy) places
  // the patch inside the widget: -1 .. 1 from its left (bottom) edge to its
  // right (top) edge, 0 the middle.
  ::testing::AssertionResult Shows(GameObject* widget, unsigned hex, float fx = 0, float fy = 0, int tolerance = 30) const {
    auto* rt = dynamic_cast<RectTransform*>(widget->transform());
    auto corners = rt->GetWorldCorners();
    Canvas* canvas = Canvas::Of(widget);
    // Corners 0 and 2 serve as lower left and upper right. For a turned widget they are still only
    // two points, so fx and fy then run along the screen's axes, not the widget's own.
    Vector2 lo = canvas->WorldToScreenPoint(corners[0]), hi = canvas->WorldToScreenPoint(corners[2]);
    // Maps -1 .. 1 onto lo .. hi. With fy 0.75, lo.y 100 and hi.y 180 the factor is 1.75 / 2 =
    // 0.875, which gives y 170.
    Vector2 at{lo.x + (hi.x - lo.x) * (fx + 1) / 2, lo.y + (hi.y - lo.y) * (fy + 1) / 2};
    // 0x2EC27E becomes (46, 194, 126). The red part is not masked, so hex must have no bits above
    // the lowest 24.
    Rgb want{static_cast<int>(hex >> 16), static_cast<int>((hex >> 8) & 0xFF), static_cast<int>(hex & 0xFF)};
    int hits = 0, all = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        Rgb got = At({at.x + dx, at.y + dy});
        ++all;
        hits += std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance;
      }
    // More than half of the 7 x 7 patch must match: 25 of 49 pass, 24 fail. A few pixels of
    // lettering or a blended edge therefore do not decide the result.
    if (hits * 2 > all) return ::testing::AssertionSuccess();
    // The message names only the centre pixel, which may match even though most of the patch does
    // not; the hit count tells the two cases apart.
    Rgb got = At(at);
    return ::testing::AssertionFailure() << widget->name << " shows (" << got.r << ", " << got.g << ", " << got.b
                                         << ") at " << at.x << "," << at.y << ", " << hits << "/" << all << " near #"
                                         << std::hex << hex;
  }
  // A press and a release of the X server's pointer over a widget.
  void ClickWithX(GameObject* widget) {
    Vector2 c = ScreenCentre(widget);
    // X counts y downwards, so a centre at y 200 on a screen 960 high is clicked at 760. The
    // result is used as a window position unscaled, so the window must be the size of the game
    // screen, without bars.
    int x = static_cast<int>(c.x), y = static_cast<int>(Screen::height() - c.y);
    std::string base = "xdotool search --sync --name 'Tolvan Run' mousemove --window %1 " + std::to_string(x) + " " +
                       std::to_string(y);
    // A failed assertion leaves only this helper; the calling test goes on to its own checks.
    ASSERT_EQ(std::system((base + " mousedown 1").c_str()), 0) << "xdotool is needed (scripts/setup installs it)";
    // Frames between press and release keep the two apart, so the game does not get both at once.
    RunFrames(3);
    ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
    RunFrames(3);
  }
  template <class T>
  T* Host(const char* path) {
    GameObject* host = GameObject::CreateWith("MainUI", std::make_unique<RectTransform>());
    host->transform()->SetParent(UIRoot::Instance()->transform(), false);
    auto* rt = dynamic_cast<RectTransform*>(host->transform());
    // Anchors at opposite corners with no extra size make the host exactly fill its parent, so the
    // prefab is laid out against the whole area.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    GameObject* copy = Instantiate(Resources::LoadPrefab(path), host->transform());
    // Null if there is no copy or it lacks a T, so callers assert on the result before using it.
    return copy ? copy->GetComponent<T>() : nullptr;
  }

  std::unique_ptr<WindowPlatform> window;
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  // Static because the suite set-up runs before any test object exists.
  static tolvan::test::XvfbServer* server_;
  static std::string skipReason_;
};
tolvan::test::XvfbServer* ScreensWindowTest::server_ = nullptr;
std::string ScreensWindowTest::skipReason_;

TEST_F(ScreensWindowTest, TheShopShowsItsPillarsAndAnXClickBuysASkin) {
  save().money = 1250;
  save().Skins[2].Active = true;
  save().Skins[4].Active = true;
  save().SkinSelectID = 3;
  User::Instance()->save();
  LoadLevel(1);
  ShopUI* shop = GameExtend::ShowUI<ShopUI>(UIRoot::Instance(), "UI/ShopUI");
  ASSERT_NE(shop, nullptr);
  RunSeconds(0.8);
  Capture("ShopUI");
  EXPECT_TRUE(Shows(shop->Btn1->gameObject(), 0x2EC27E, 0, 0.75f));
  EXPECT_TRUE(Shows(shop->Btn2->gameObject(), 0x8E44AD, 0, 0.75f));
  SourcePillar* worn = shop->currentPillar();
  ASSERT_NE(worn, nullptr);
  EXPECT_TRUE(Shows(worn->Icon->gameObject(), 0x3CCB5A, 0, -0.3f)) << "skin 3 is green";
  EXPECT_TRUE(Shows(worn->SelectGo.get(), 0xFFC93C, 0, 0.96f, 50)) << "the worn skin's golden frame";

  ClickWithX(shop->Btn1->gameObject());
  // 1250 - 250 = 1000 is the price of exactly one purchase.
  EXPECT_EQ(save().money, 250);
  int unlocked = 0;
  // Counts the unlocked skins instead of naming the new one, so the check holds whichever skin the
  // purchase gives.
  for (const SkinData& s : save().Skins) unlocked += s.Active;
  EXPECT_EQ(unlocked, 4);
}

TEST_F(ScreensWindowTest, TheSettingsPanelShowsBothSwitches) {
  // With vibration off and sound left alone, one picture covers both looks of a switch.
  save().OpenShake = false;
  LoadLevel(1);
  SettingUI* panel = Host<SettingUI>("UI/SettingUI");
  ASSERT_NE(panel, nullptr);
  panel->Show();
  RunFrames(10);
  Capture("SettingUI");
  EXPECT_TRUE(Shows(panel->soundButton()->gameObject(), 0x3FB8F5, 0, -0.6f));
  EXPECT_TRUE(Shows(panel->shakeButton()->gameObject(), 0xB7BECC, 0, -0.6f)) << "vibration off";
}

TEST_F(ScreensWindowTest, TheLotteryPanelShowsItsDialAndPrizes) {
  LoadLevel(1);
  LotteryUI* panel = Host<LotteryUI>("UI/LotteryUI");
  ASSERT_NE(panel, nullptr);
  panel->OnShow({}, nullptr);
  // A fixed angle puts the pointer in the same place on every run, so the check on it below can
  // use a fixed point.
  panel->SetAngle(-20);
  RunSeconds(0.3);
  Capture("LotteryUI");
  EXPECT_TRUE(Shows(panel->transform()->Find("LotteryBtn/Chips/Chip_1")->gameObject(), 0xFF6B6B, 0, 0.7f));
  EXPECT_TRUE(Shows(panel->transform()->Find("LotteryBtn/Chips/Chip_3")->gameObject(), 0x4ECDC4, 0, 0.7f));
  // The pointer, turned to the right, crosses the dial above its hub.
  EXPECT_TRUE(Shows(panel->transform()->Find("Arrows")->gameObject(), 0x2B2D42, 0, -0.7f, 40));
}

TEST_F(ScreensWindowTest, TheMuseumShowsTheHallAndItsBackButton) {
  LoadLevel(1);
  save().EndGroupID = 3;
  save().EndIndex = 2;
  MuseumRoot* museum = MuseumRoot::Create(GameMain::Instance()->transform());
  ASSERT_NE(museum, nullptr);
  museum->Show();
  RunSeconds(0.5);
  Capture("MuseumUI");
  MuseumUI* screen = UIRoot::Instance()->FindUI<MuseumUI>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Shows(screen->CancelBtn->gameObject(), 0xFF9F43, 0, 0.75f));
  EXPECT_TRUE(Shows(screen->gameObject(), 0xF3E3C3, 0, -0.6f, 40)) << "the hall's floor";
  museum->Hide();
}

TEST_F(ScreensWindowTest, TheChallengeScreenShowsItsStripAndPlayButton) {
  save().level = 11;
  LoadLevel(1);
  ThreatUI* ui = GameExtend::ShowUI<ThreatUI>(UIRoot::Instance(), "UI/ThreatUI");
  ASSERT_NE(ui, nullptr);
  RunSeconds(1.5);
  Capture("ThreatUI");
  EXPECT_TRUE(Shows(ui->Btn1->gameObject(), 0x2EC27E, 0, 0.75f));
  ASSERT_NE(ui->selected(), nullptr);
  // 0.985 lies 99.25% of the way up: on an entry 400 pixels high that is 3 pixels below the top
  // edge, so the patch just fits inside.
  EXPECT_TRUE(Shows(ui->selected()->SelectGo.get(), 0xFFC93C, 0, 0.985f)) << "the chosen entry's frame";
  EXPECT_TRUE(Shows(ui->RewardTxt.get()->gameObject(), 0xFFFFFF, 0.9f, 0.8f)) << "the bonus box";
  // The next entry is locked: its video button instead of the play button.
  ui->SelectItemCall(ui->entries().at(2).get());
  RunSeconds(1.5);
  // Replaces the stored picture; without it the check below would still read the one taken before
  // the selection changed. The separate name keeps the first PNG from being overwritten.
  Capture("ThreatUI-locked");
  EXPECT_TRUE(Shows(ui->Btn2->gameObject(), 0x8E44AD, 0, 0.75f));
}

}  // namespace
