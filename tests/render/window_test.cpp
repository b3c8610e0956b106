// The real window under a private Xvfb with Mesa's software renderer: the
// test scene is drawn with the colours it should have (sky, unlit colours,
// fog, a texture the right way up, lighting), in few draw calls; and the
// game program writes the same picture with --screenshot. The letterbox
// maths is tested without a display.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "engine/backends/sdl/Letterbox.h"
#include "engine/log/Debug.h"
#include "engine/object/SceneManager.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/TestWindow.h"
#include "tests/render/XvfbServer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/render/SceneLoads.h"
#include "engine/render/Texture.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/ui/GUI.h"

using namespace engine;

namespace {

TEST(LetterboxTest, TheGameKeepsNineBySixteenInAnyWindow) {
  struct Case {
    int w, h;
    Letterbox expected;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exactly portrait
      {1080, 1920, {0, 0, 1080, 1920}},  // high-DPI drawable of the same window
      {800, 960, {130, 0, 540, 960}},    // wider: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // taller: bars top and bottom
      {1920, 1080, {656, 0, 608, 1080}}, // landscape monitor
      {1, 1, {0, 0, 1, 1}},              // never empty
  };
  for (const auto& c : cases) {
    Letterbox b = FitLetterbox(c.w, c.h);
    EXPECT_EQ(b, c.expected) << c.w << "x" << c.h << " gave " << b.x << "," << b.y << " " << b.width << "x" << b.height;
  }
}

TEST(LetterboxTest, WindowPointsBecomeGameScreenPixels) {
  // A 400 x 480 window whose drawable has twice the pixels (high DPI),
  // letterboxed to 540 x 960 with 130-pixel bars.
  Letterbox box = FitLetterbox(800, 960);
  struct Case {
    Vector2 window, screen;
  };
  const Case cases[] = {
      {{65, 0}, {0, 960}},       // top-left corner of the game area
      {{335, 480}, {540, 0}},    // bottom-right corner
      {{200, 240}, {270, 480}},  // centre
      {{10, 240}, {-110, 480}},  // on the left bar: outside the screen
  };
  for (const auto& c : cases) {
    Vector2 p = WindowToScreen(c.window, 400, 480, 800, 960, box);
    EXPECT_FLOAT_EQ(p.x, c.screen.x) << c.window.x << "," << c.window.y;
    EXPECT_FLOAT_EQ(p.y, c.screen.y) << c.window.x << "," << c.window.y;
  }
}

#ifdef TOLVAN_RUN_PROGRAM
// Without a display the game runs headless, and a screenshot it cannot take
// is an error, not a silent success.
TEST(WindowFallbackTest, AScreenshotWithoutADisplayFails) {
  ASSERT_TRUE(std::filesystem::exists(TOLVAN_RUN_PROGRAM)) << "build tolvan-run first: " << TOLVAN_RUN_PROGRAM;
  auto dir = tolvan::test::MakeTempDir("nodisplay");
  auto src = tolvan::test::SourceDir();
  std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + TOLVAN_RUN_PROGRAM + "' --assets '" +
                    (src / "assets").string() + "' --backend none --frames 2 --data-dir '" + (dir / "run").string() +
                    "' --screenshot '" + (dir / "shot.png").string() + "' > '" + (dir / "run.log").string() + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream logFile(dir / "run.log");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << log;
  EXPECT_NE(log.find("--screenshot needs a window"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
  std::filesystem::remove_all(dir);
}
#endif

struct Rgb {
  int r, g, b;
};

// Pixels of a picture as RGBA rows from the top, read at game-screen
// points (origin bottom-left).
struct Picture {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  Rgb At(Vector3 screen) const {
    int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  size_t DistinctColours() const {
    std::set<std::uint32_t> seen;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) seen.insert((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
    return seen.size();
  }
};

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 10) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// Draws an overlay label every frame, as the boot object's test label does.
class OverlayLabelProbe : public Behaviour {
  TOLVAN_COMPONENT(OverlayLabelProbe, Behaviour)
 public:
  void OnGUI() override { GUI::Label({400, 380, 140, 60}, "test version", 25, Color::red()); }
};
TOLVAN_REGISTER_COMPONENT(OverlayLabelProbe)

class WindowTest : public tolvan::test::RenderTest {
 protected:
  static void SetUpTestSuite() {
    server_ = tolvan::test::StartSuiteServer(&skipReason_);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    return {tolvan::test::SourceDir() / "tests/render/assets", tolvan::test::SourceDir() / "tests/render/window_assets"};
  }
  void SetUp() override {
    if (!server_) GTEST_SKIP() << "window tests skipped: " << skipReason_;
    tolvan::test::UseServer(*server_);
    RenderTest::SetUp();
  }

  // Where the scene's objects are on the 540 x 960 screen.
  static Vector3 ScreenOf(Vector3 world) { return Camera::main()->WorldToScreenPoint(world); }

  // The colours every picture of the test scene must show.
  static void ExpectTestSceneColours(const Picture& pic) {
    EXPECT_GT(pic.DistinctColours(), 6u) << "the picture is (nearly) blank";
    EXPECT_TRUE(Near(pic.At({4, 955, 0}), {0x30, 0x80, 0xFF})) << "sky, top-left corner";
    EXPECT_TRUE(Near(pic.At({535, 4, 0}), {0x30, 0x80, 0xFF})) << "sky, bottom-right corner";
    EXPECT_TRUE(Near(pic.At(ScreenOf({0, 0, 0})), {255, 0, 0})) << "the red cube in the middle";
    EXPECT_TRUE(Near(pic.At(ScreenOf({-2, -4, -0.3f})), {0, 255, 0})) << "the green sphere";
    EXPECT_TRUE(Near(pic.At(ScreenOf({0, 30, 199.4f})), {0xC8, 0xA0, 0xFF})) << "the far white box is under full fog";
    // The sprite: 4 x 2 pixels at 2 pixels a unit, top row yellow | blue,
    // bottom row white | black.
    EXPECT_TRUE(Near(pic.At(ScreenOf({1.5f, 4.25f, 0})), {255, 220, 0}, 24)) << "sprite, upper left";
    EXPECT_TRUE(Near(pic.At(ScreenOf({2.5f, 4.25f, 0})), {0, 60, 255}, 24)) << "sprite, upper right";
    EXPECT_TRUE(Near(pic.At(ScreenOf({1.5f, 3.75f, 0})), {255, 255, 255}, 24)) << "sprite, lower left";
    EXPECT_TRUE(Near(pic.At(ScreenOf({2.5f, 3.75f, 0})), {0, 0, 0}, 24)) << "sprite, lower right";
    // The screen's widgets: a bar filled half way, a locked (grey) picture,
    // a white title.
    EXPECT_TRUE(Near(pic.At({70, 40, 0}), {255, 0, 255})) << "filled part of the bar";
    EXPECT_TRUE(Near(pic.At({170, 40, 0}), {0x30, 0x80, 0xFF})) << "the unfilled half shows the sky";
    EXPECT_TRUE(Near(pic.At({40, 930, 0}), {205, 205, 205}, 20)) << "grey picture, yellow part";
    EXPECT_TRUE(Near(pic.At({80, 930, 0}), {64, 64, 64}, 20)) << "grey picture, blue part";
    int white = 0, sky = 0;
    for (int y = 650; y < 710; ++y)
      for (int x = 120; x < 420; ++x) {
        Rgb p = pic.At({static_cast<float>(x), static_cast<float>(y), 0});
        if (Near(p, {255, 255, 255}, 30)) ++white;
        if (Near(p, {0x30, 0x80, 0xFF}, 10)) ++sky;
      }
    EXPECT_GT(white, 300) << "the title's letters";
    EXPECT_GT(sky, 6000) << "and the sky between them";
    // A lit white box: grey, between the ambient light and full light.
    Rgb lit = pic.At(ScreenOf({2, -4, -0.5f}));
    EXPECT_NEAR(lit.r, lit.g, 12);
    EXPECT_GT(lit.r, 100);
    EXPECT_LT(lit.r, 250);
  }

  static tolvan::test::XvfbServer* server_;
  static std::string skipReason_;
};
tolvan::test::XvfbServer* WindowTest::server_ = nullptr;
std::string WindowTest::skipReason_;

TEST_F(WindowTest, DrawsTheTestSceneWithItsColours) {
  WindowOptions o = tolvan::test::TestWindowOptions();
  auto window = CreateWindowPlatform(o);
  std::string error;
  LogCapture log;
  ASSERT_TRUE(window->Init(&error)) << error;
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  GameObject::Create("Boot")->AddComponent<OverlayLabelProbe>();
  Application::Run(*window, 5, 0);

  Picture pic;
  pic.rgba = window->Capture(pic.width, pic.height);
  ASSERT_EQ(pic.width, 540);
  ASSERT_EQ(pic.height, 960);
  ExpectTestSceneColours(pic);
  // The overlay label: red letters in its rectangle (top-left origin, y down).
  int red = 0;
  for (int y = 960 - 440; y < 960 - 380; ++y)
    for (int x = 400; x < 540; ++x)
      if (Near(pic.At({static_cast<float>(x), static_cast<float>(y), 0}), {255, 0, 0}, 40)) ++red;
  EXPECT_GT(red, 100) << "the overlay label is drawn";
  // The member shader moves the runner with "_Progress": a quarter of the
  // way through its cycle it is somewhere else than at the start.
  MeshRenderer* body = nullptr;
  for (Transform* t : World::Get().roots())
    if (t->gameObject()->name == "Runner") body = t->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(body);
  auto regionOf = [&](float progress) {
    MaterialPropertyBlock block;
    block.SetFloat("_Progress", progress);
    body->SetPropertyBlock(block);
    Picture p;
    p.rgba = window->Capture(p.width, p.height);
    return p;
  };
  Picture start = regionOf(0), quarter = regionOf(0.125f), again = regionOf(1.0f);
  int moved = 0, same = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 200; x < 340; ++x) {
      Rgb a = start.At({static_cast<float>(x), static_cast<float>(y), 0});
      Rgb b = quarter.At({static_cast<float>(x), static_cast<float>(y), 0});
      Rgb c = again.At({static_cast<float>(x), static_cast<float>(y), 0});
      if (!Near(a, b, 4)) ++moved;
      if (Near(a, c, 4)) ++same;
    }
  EXPECT_GT(moved, 200) << "the body moved";
  EXPECT_GT(same, 200 * 140 - 50) << "a whole cycle comes back to the start";
  // To look at the picture: TOLVAN_SCREENSHOT_DIR=/tmp ctest -R WindowTest
  if (const char* keep = std::getenv("TOLVAN_SCREENSHOT_DIR")) {
    EXPECT_TRUE(window->SaveScreenshot((std::filesystem::path(keep) / "window_test.png").string(), &error)) << error;
  }
  EXPECT_FALSE(log.Contains("OpenGL error")) << "the driver accepted everything";
  EXPECT_FALSE(log.Contains("could not be decoded"));
  // Six renderers with six looks: one draw each, plus the sky; and one for
  // each of the three widgets (each has its own picture) and the label.
  EXPECT_EQ(window->stats().batches, 6);
  EXPECT_EQ(window->stats().drawCalls, 11);
  EXPECT_EQ(window->stats().uiItems, 4) << "three widgets and the overlay label";
  window->Shutdown();
}

// A main camera with a solid background and an overlay camera that clears
// only depth and draws one layer: what the overlay draws lies on top even
// where it is farther away, and each camera draws only its layers.
TEST_F(WindowTest, AnOverlayCameraDrawsItsLayerOverTheMainCamera) {
  WindowOptions o = tolvan::test::TestWindowOptions();
  auto window = CreateWindowPlatform(o);
  std::string error;
  ASSERT_TRUE(window->Init(&error)) << error;
  const int other = LayerMask::NameToLayer("Other");
  Camera* main = MakeCamera({0, 0, -10}, 0, LayerMask::kEverything & ~LayerMask::Bit(other));
  main->clearFlags = CameraClearFlags::SolidColor;
  main->backgroundColor = Color{0, 0, 0.5f, 1};
  Camera* overlay = MakeCamera({0, 0, -10}, 1, LayerMask::Bit(other));
  overlay->clearFlags = CameraClearFlags::Depth;
  overlay->gameObject()->SetTag("Untagged");
  auto unlit = [](Color c) {
    auto m = std::make_shared<Material>("unlit");
    m->color = c;
    return m;
  };
  MakeBox({0, 0, 0}, unlit(Color::red()))->transform()->SetLocalScale({2, 2, 2});
  MeshRenderer* behind = MakeBox({0, 0, 5}, unlit(Color::green()));
  behind->transform()->SetLocalScale({1, 1, 1});
  behind->gameObject()->SetLayer(other);
  MeshRenderer* hidden = MakeBox({-2.5f, 0, 0}, unlit(Color::white()));
  hidden->gameObject()->SetLayer(other);
  hidden->gameObject()->SetActive(false);
  Application::Run(*window, 2, 0);

  Picture pic;
  pic.rgba = window->Capture(pic.width, pic.height);
  auto at = [&](Vector3 world) { return pic.At(main->WorldToScreenPoint(world)); };
  EXPECT_TRUE(Near(at({0, 0, 5}), {0, 255, 0})) << "the overlay's box is on top";
  EXPECT_TRUE(Near(at({0.8f, 0.8f, -1}), {255, 0, 0})) << "the main camera's box around it";
  EXPECT_TRUE(Near(pic.At({5, 5, 0}), {0, 0, 128})) << "the main camera's background colour";
  EXPECT_TRUE(Near(at({-2.5f, 0, 0}), {0, 0, 128})) << "an inactive object draws nothing";
  window->Shutdown();
}

TEST_F(WindowTest, TheGameWritesAScreenshotOfItsWindow) {
#ifndef TOLVAN_RUN_PROGRAM
  GTEST_SKIP() << "tolvan-run is not part of this build";
#else
  ASSERT_TRUE(std::filesystem::exists(TOLVAN_RUN_PROGRAM)) << "build tolvan-run first: " << TOLVAN_RUN_PROGRAM;
  auto shot = dataDir / "shot.png";
  auto src = tolvan::test::SourceDir();
  std::string cmd = std::string("'") + TOLVAN_RUN_PROGRAM + "' --assets '" + (src / "assets").string() + "' --assets '" +
                    (src / "tests/render/assets").string() + "' --assets '" + (src / "tests/render/window_assets").string() +
                    "' --backend none --frames 5 --log-level error --data-dir '" + (dataDir / "run").string() +
                    "' --screenshot '" + shot.string() + "' > '" + (dataDir / "run.log").string() + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream logFile(dataDir / "run.log");
  std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rc, 0) << log;
  ASSERT_TRUE(std::filesystem::exists(shot)) << log;

  SDL_Surface* img = IMG_Load(shot.c_str());
  ASSERT_TRUE(img) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(img);
  ASSERT_TRUE(rgba);
  Picture pic;
  pic.width = rgba->w;
  pic.height = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    pic.rgba.insert(pic.rgba.end(), row, row + static_cast<size_t>(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  ASSERT_EQ(pic.width, 540);
  ASSERT_EQ(pic.height, 960);

  // The same scene headless gives the camera to project with.
  Screen::SetSize(540, 960);
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  ExpectTestSceneColours(pic);
#endif
}

}  // namespace

// A level load uploads what the new scene holds, shown or not, so a part
// shown later in the run is drawn from copies made at the load; the next
// load releases what only the scene before held and reuses its entries.
TEST_F(WindowTest, ASceneLoadUploadsWhatTheSceneHoldsAndReleasesWhatTheSceneBeforeHeld) {
  WindowOptions o = tolvan::test::TestWindowOptions();
  auto window = CreateWindowPlatform(o);
  std::string error;
  ASSERT_TRUE(window->Init(&error)) << error;
  Camera* cam = MakeCamera({0, 0, -10});
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::black();
  MakeBox({-3, 0, 0}, std::make_shared<Material>("unlit"));
  Application::Run(*window, 2, 0);
  const GlRenderer& gpu = window->renderer();

  // A hidden part of the level: its own mesh and a picture (orange).
  struct Part {
    std::shared_ptr<Mesh> mesh;
    TexturePtr picture;
    MeshRenderer* renderer;
  };
  auto makePart = [&] {
    Part p;
    p.mesh = std::make_shared<Mesh>(Mesh::Build(PrimitiveType::Cube));
    std::vector<std::uint8_t> orange(4 * 4 * 4);
    for (size_t i = 0; i < orange.size(); i += 4) orange[i] = 255, orange[i + 1] = 128, orange[i + 3] = 255;
    p.picture = Texture::FromPixels(4, 4, std::move(orange), "orange");
    auto m = std::make_shared<Material>("unlit");
    m->mainTexture = p.picture;
    p.renderer = MakeBox({1, 0, 0}, m);
    p.renderer->GetComponent<MeshFilter>()->mesh = p.mesh;
    p.renderer->transform()->SetLocalScale({3, 3, 3});
    p.renderer->gameObject()->SetActive(false);
    return p;
  };
  Part first = makePart();
  Application::Run(*window, 1, 0);
  EXPECT_FALSE(gpu.Holds(*first.mesh)) << "nothing uploads what no frame draws";
  NoteSceneLoaded();
  Application::Run(*window, 1, 0);
  EXPECT_TRUE(gpu.Holds(*first.mesh)) << "the load uploads the hidden part's mesh";
  EXPECT_TRUE(gpu.Holds(*first.picture)) << "and its picture";
  EXPECT_TRUE(gpu.Holds(*Mesh::Primitive(PrimitiveType::Cube))) << "and what is shown";

  // Shown late in the run (after the time unused copies are kept), it draws
  // (with its picture) from those copies.
  const size_t meshes = gpu.cachedMeshes(), textures = gpu.cachedTextures();
  Application::Run(*window, 730, 0);
  EXPECT_TRUE(gpu.Holds(*first.mesh)) << "the level's copies stay while it lasts";
  EXPECT_TRUE(gpu.Holds(*first.picture));
  first.renderer->gameObject()->SetActive(true);
  Application::Run(*window, 1, 0);
  Picture pic;
  pic.rgba = window->Capture(pic.width, pic.height);
  EXPECT_TRUE(Near(pic.At(cam->WorldToScreenPoint({1, 0, -1.5f})), {255, 128, 0})) << "the part with its picture";
  EXPECT_EQ(gpu.cachedMeshes(), meshes);
  EXPECT_EQ(gpu.cachedTextures(), textures);

  // Levels come and go: each load drops the part of the level before and
  // takes the new one, and the caches keep their size.
  for (int level = 0; level < 3; ++level) {
    Part before = first;
    engine::Destroy(before.renderer->gameObject());
    first = makePart();
    NoteSceneLoaded();
    Application::Run(*window, 1, 0);
    EXPECT_FALSE(gpu.Holds(*before.mesh)) << "level " << level << ": the part of the level before is released";
    EXPECT_FALSE(gpu.Holds(*before.picture)) << "level " << level;
    EXPECT_TRUE(gpu.Holds(*first.mesh)) << "level " << level << ": the new level's part is uploaded";
    EXPECT_TRUE(gpu.Holds(*Mesh::Primitive(PrimitiveType::Cube))) << "what both levels hold stays";
    EXPECT_EQ(gpu.cachedMeshes(), meshes) << "level " << level;
    EXPECT_EQ(gpu.cachedTextures(), textures) << "level " << level;
  }
  window->Shutdown();
}
