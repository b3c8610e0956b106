// The game in its window under Xvfb, driven by real X pointer events: a
// click on the start area starts level 1, the autoplaying player steers the
// squad, a click on the result panel's continue button loads level 2. The
// screenshots of the main screen, a running frame and the result panel are
// checked (and kept in $TOLVAN_SCREENS_OUT when it is set).

#include <chrono>
#include <thread>

#include "tests/integration/RunGameSupport.h"
#include "tests/render/XvfbServer.h"

#ifdef TOLVAN_HAVE_WINDOW
#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <unistd.h>

namespace {

using tolvan::test::Quote;
using tolvan::test::ReadText;

struct Rgb {
  int r, g, b;
};

// A screenshot read back as pixels; (x, y) from the top left, in pixels of
// the 540 x 960 window.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool Load(const std::filesystem::path& file) {
    SDL_Surface* img = IMG_Load(file.c_str());
    if (!img) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(img);
    if (!s) return false;
    width = s->w;
    height = s->h;
    for (int y = 0; y < s->h; ++y) {
      auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
      rgba.insert(rgba.end(), row, row + static_cast<size_t>(s->w) * 4);
    }
    SDL_FreeSurface(s);
    return true;
  }
  Rgb At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  // How many pixels of a box are near a colour.
  int CountNear(int x0, int y0, int x1, int y1, Rgb want, int tolerance) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgb p = At(x, y);
        if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance) ++n;
      }
    return n;
  }
};

class WindowPlayTest : public tolvan::test::RunGameTest {
 protected:
  void SetUp() override {
    tolvan::test::RunGameTest::SetUp();
    if (!MachineHasNetwork()) GTEST_SKIP() << "this machine reports no network";
    for (const char* tool : {"xdotool", "import"})
      if (std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    std::string why;
    if (!server_.Start(&why)) GTEST_SKIP() << "window tests skipped: " << why;
    display_ = server_.display();
  }
  void TearDown() override {
    if (gamePid_ > 0) {
      ::kill(gamePid_, SIGTERM);
      int status = 0;
      ::waitpid(gamePid_, &status, 0);
    }
    server_.Stop();
    tolvan::test::RunGameTest::TearDown();
  }

  void StartGame(const std::vector<std::string>& args) {
    std::filesystem::create_directories(data);
    gamePid_ = ::fork();
    if (gamePid_ == 0) {
      ::setenv("DISPLAY", display_.c_str(), 1);
      ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      std::string assets = (tolvan::test::SourceDir() / "assets").string();
      std::string dataDir = data.string();
      std::vector<std::string> all = {TOLVAN_RUN_PROGRAM, "--assets", assets, "--data-dir", dataDir, "--log-level", "error"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::string out = (dir / "game.out").string();
      std::freopen(out.c_str(), "w", stdout);
      std::freopen(out.c_str(), "a", stderr);
      ::execv(argv[0], argv.data());
      std::_Exit(127);
    }
  }
  // A shell command against this test's X server; its output.
  std::string X(const std::string& cmd) {
    std::string full = "DISPLAY=" + display_ + " " + cmd + " > " + Quote((dir / "x.txt").string()) + " 2>&1";
    std::system(full.c_str());
    return ReadText(dir / "x.txt");
  }
  bool WaitFor(const std::function<bool()>& ready, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < until) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ready();
  }
  bool LogHas(const std::string& text) { return Log().find(text) != std::string::npos; }
  void Click(int x, int y) {
    X("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  // Clicks, and clicks again (as a person would) while nothing happens.
  bool ClickUntil(int x, int y, const std::function<bool()>& happened) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Click(x, y);
      if (WaitFor(happened, 4)) return true;
    }
    return false;
  }
  // Screenshots until one shows what `shows` looks for (or the time is up).
  Shot CaptureWhen(const std::string& name, const std::function<bool(const Shot&)>& shows, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    Shot shot = Capture(name);
    while ((shot.width == 0 || !shows(shot)) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      shot = Capture(name);
    }
    return shot;
  }
  Shot Capture(const std::string& name) {
    auto file = dir / (name + ".png");
    X("import -window " + window_ + " " + Quote(file.string()));
    if (const char* keep = std::getenv("TOLVAN_SCREENS_OUT"))
      std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    Shot shot;
    shot.Load(file);
    return shot;
  }

  tolvan::test::XvfbServer server_;
  std::string display_;
  std::string window_;
  pid_t gamePid_ = -1;
};

}  // namespace

TEST_F(WindowPlayTest, AClickStartsLevelOneAndAClickOnTheResultLoadsLevelTwo) {
  // The autoplaying player steers only; the screens wait for the clicks.
  StartGame({"--backend", "none", "--autoplay-steer", "--seed", "2", "--seconds", "240"});
  // A sanitizer build starting beside another window test on two cores has
  // taken over 30 s to show its window: the waits allow for that.
  ASSERT_TRUE(WaitFor([&] {
    window_ = X("xdotool search --name 'Tolvan Run'");
    window_ = window_.substr(0, window_.find('\n'));
    return !window_.empty() && window_.find_first_not_of("0123456789") == std::string::npos;
  }, 90)) << "no window: " << ReadText(dir / "game.out");
  ASSERT_TRUE(WaitFor([&] { return LogHas("levelID  1"); }, 90)) << Log();

  // What a person waits for before acting: the picture, not a clock (a busy
  // machine draws slowly).
  auto mainShows = [](const Shot& s) {
    // The diamond counter's gem (top right) and the level badge (top middle).
    return s.CountNear(380, 40, 425, 85, {40, 150, 255}, 60) > 50 &&
           s.CountNear(180, 35, 360, 90, {0x1E, 0x2A, 0x3A}, 40) > 1500;
  };
  Shot main = CaptureWhen("MainUI", mainShows, 20);
  ASSERT_EQ(main.width, 540);
  ASSERT_EQ(main.height, 960);
  ASSERT_TRUE(mainShows(main)) << "the main screen";
  EXPECT_TRUE(AnalyticsLines("\"Start\"").empty());

  // The start area fills the lower part of the screen.
  ASSERT_TRUE(ClickUntil(270, 780, [&] { return !AnalyticsLines("\"Start\"").empty(); })) << Log();
  auto runningShows = [&](const Shot& s) {
    // The progress bar's yellow fill has begun; the start hint is gone.
    return s.CountNear(96, 108, 140, 128, {0xFF, 0xC5, 0x3D}, 40) > 100 &&
           s.CountNear(120, 672, 420, 708, {255, 255, 255}, 10) < main.CountNear(120, 672, 420, 708, {255, 255, 255}, 10);
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Shot running = CaptureWhen("MainUI-running", runningShows, 20);
  EXPECT_TRUE(runningShows(running)) << "the progress bar fills and the start hint has gone";

  ASSERT_TRUE(WaitFor([&] { return !AnalyticsLines("\"Complete\"").empty(); }, 150)) << Log();
  auto resultShows = [](const Shot& s) {
    // The panel's deep blue, the yellow middle of the multiplier bar and the
    // continue button (shown 2 s after the panel).
    return s.CountNear(45, 300, 75, 560, {0x24, 0x34, 0x5A}, 40) > 5000 &&
           s.CountNear(225, 218, 315, 252, {255, 190, 60}, 50) > 300 &&
           s.CountNear(180, 385, 360, 420, {0x5B, 0x6C, 0x95}, 30) > 1500;
  };
  Shot result = CaptureWhen("SucceedUI", resultShows, 20);
  ASSERT_TRUE(resultShows(result)) << "the success panel with its continue button";
  // "Continue": the panel hangs from the top of the 1920-unit canvas, its
  // button 805 units down (402 window pixels).
  ASSERT_TRUE(ClickUntil(270, 402, [&] { return LogHas("levelID  2"); })) << Log();
}

#endif  // TOLVAN_HAVE_WINDOW
