// The start-up gate in the real window under a private Xvfb, clicked with
// real X pointer events (xdotool): a new player goes from the opening screen
// through registration to the gift, and the gate calls back true once.
//
// The same window writes the screenshots of the start-up and account
// screens into docs/screens when asked:
//   TOLVAN_SCREENS_DIR=$PWD/docs/screens build/dev/tests/chainui/tests_chainui
//       --gtest_filter='OnboardingWindowTest.*'

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "chain/ui/NFT_BindEmail.h"
#include "chain/ui/NFT_ChangeName.h"
#include "chain/ui/NFT_EmailTips.h"
#include "chain/ui/NFT_ForceStop.h"
#include "chain/ui/NFT_ForceUpdate.h"
#include "chain/ui/NFT_Gift.h"
#include "chain/ui/NFT_LogoutConfirm.h"
#include "chain/ui/NFT_Main.h"
#include "chain/ui/NFT_OpenScreen.h"
#include "chain/ui/NFT_Profile.h"
#include "chain/ui/NFT_User.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "chain/ui/NFT_WalletLogin.h"
#include "chain/ui/NFT_WalletRegister.h"
#include "engine/app/FrameLoop.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "tests/chainui/ChainFlowSupport.h"
#include "tests/render/TestWindow.h"
#include "tests/render/XvfbServer.h"

// posix_spawnp takes the child's environment as an argument. Passing this one lets xdotool inherit
// DISPLAY, the variable through which X programs find their server.
extern char** environ;

using namespace engine;

namespace {

// Runs a program with arguments (no shell) and returns its standard output.
std::string Output(const std::string& command) {
  std::string out;
  // A failed popen gives the same empty string as a program that printed nothing, so callers have
  // a single case to test for.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// One X server serves the whole suite, while each test gets its own window. The order matters: the
// server is chosen before the window is created, and the window is shut down before the base
// fixture is torn down.
class OnboardingWindowTest : public tolvan::test::ChainFlowTest {
 protected:
  static void SetUpTestSuite() {
    // With xdotool absent, server_ stays null and SetUp skips each test with this reason, so a
    // machine without the tool reports skips and not failures.
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0) {
      skipReason_ = "xdotool is not installed (scripts/setup installs it)";
      return;
    }
    server_ = tolvan::test::StartSuiteServer(&skipReason_);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // A skip leaves SetUp and the test body is not run, but gtest still calls TearDown, which is
    // why TearDown checks both window and server_.
    if (!server_) GTEST_SKIP() << "window tests skipped: " << skipReason_;
    tolvan::test::UseServer(*server_);
    ChainFlowTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so it has to be asked
    // about here before a window is opened.
    if (HasFatalFailure()) return;
    WindowOptions o = tolvan::test::TestWindowOptions(60);
    window = CreateWindowPlatform(o);
    std::string error;
    ASSERT_TRUE(window->Init(&error)) << error;
  }
  void TearDown() override {
    // The window is null when SetUp was skipped or stopped early.
    if (window) window->Shutdown();
    window.reset();
    if (server_) ChainFlowTest::TearDown();
  }

  // One frame of the window, at the pace of real time.
  void Frame() {
    FrameLoop::RunFrame(window->NextFrameDelta());
    Http::WaitForActivity(1);
  }
  // The condition is tested before the first frame, so one that already holds runs no frame at
  // all. The limit counts real time, so a game clock that stands still ends in false and not in an
  // endless loop.
  bool FramesUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxSeconds)) return false;
      Frame();
    }
    return true;
  }
  void FramesFor(double seconds) {
    // The wait is measured on the game's clock, because screens and animations follow that one.
    // FramesUntil's limit of 30 real seconds still applies.
    const float end = Time::time() + static_cast<float>(seconds);
    FramesUntil([end] { return Time::time() >= end; });
  }

  std::string WindowId() {
    // Only a found id is kept: an empty answer leaves windowId_ empty and the next call searches
    // again. If several windows match, the first line of the output wins.
    if (windowId_.empty()) {
      std::string out = Output("xdotool search --name '^Tolvan Run$' 2>/dev/null");
      windowId_ = out.substr(0, out.find('\n'));
    }
    return windowId_;
  }

  // A real click of the X pointer on the widget's middle; the frames keep
  // running while xdotool does it.
  void Click(const GameObject* widget) {
    // An ASSERT in this helper ends the click, not the test that called it; the test then fails at
    // its next wait or check.
    ASSERT_NE(widget, nullptr);
    Frame();  // laid out
    Vector2 at = tolvan::test::ScreenCentre(widget);
    ASSERT_FALSE(WindowId().empty()) << "the game window was not found";
    // The UI counts y upwards from the bottom edge and X counts it downwards from the top, in a
    // window 960 high. A widget centred at y = 200 is clicked at 760.
    std::string x = std::to_string(static_cast<int>(at.x)), y = std::to_string(static_cast<int>(960 - at.y));
    std::vector<std::string> args = {"xdotool", "mousemove", "--window", WindowId(), x, y, "click", "1"};
    // argv holds pointers into the strings of args, so args must stay unchanged until the spawn.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // WNOHANG makes waitpid return 0 while xdotool runs, so frames go on between the checks. Once
    // it has ended, waitpid returns its pid and reaps it, and the loop stops there; a further call
    // would fail.
    ASSERT_TRUE(FramesUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    // xdotool can exit before the game has read the events it sent. These frames let the press and
    // the release be handled before the caller looks at the result.
    for (int i = 0; i < 6; ++i) Frame();
  }

  // Writes docs/screens/<name>.png when TOLVAN_SCREENS_DIR is set.
  void Shot(const std::string& name) {
    const char* dir = std::getenv("TOLVAN_SCREENS_DIR");
    if (!dir) return;
    // A few frames first, so that the latest change is laid out and drawn before the picture is
    // taken.
    for (int i = 0; i < 3; ++i) Frame();
    std::string error;
    EXPECT_TRUE(window->SaveScreenshot((std::filesystem::path(dir) / (name + ".png")).string(), &error)) << error;
  }

  std::unique_ptr<WindowPlatform> window;
  std::string windowId_;
  // Static because gtest builds a new fixture object for each test, and the server has to outlast
  // them. The window and its cached id belong to one test.
  static tolvan::test::XvfbServer* server_;
  static std::string skipReason_;
};
tolvan::test::XvfbServer* OnboardingWindowTest::server_ = nullptr;
std::string OnboardingWindowTest::skipReason_;

TEST_F(OnboardingWindowTest, ANewPlayerClicksThroughOnboardingToTheGift) {
  auto& gate = Boot();
  ASSERT_TRUE(FramesUntil([] { return Time::time() > 1.2f; }));
  Shot("NFT_OpenScreen");
  ASSERT_TRUE(FramesUntil([] { return Showing<NFT_WalletCreate>(); }));
  // The create screen can be showing while requests are still out; waiting for them keeps the
  // picture and the click from racing an answer.
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0; }));
  Shot("NFT_WalletCreate");
  Click(Object(Screen<NFT_WalletCreate>(), "Panel/RegisterBtn"));
  ASSERT_TRUE(FramesUntil([] { return Showing<NFT_WalletRegister>(); }));
  Frame();
  NFT_WalletRegister* reg = Screen<NFT_WalletRegister>();
  EXPECT_EQ(LabelOf(reg, "Panel/Adress/AdressText"), *NFTServer::Instance()->WalletData()->data->walletAddress);
  Shot("NFT_WalletRegister");
  Click(Object(reg, "Panel/Secret/SecretCopyBtn"));
  EXPECT_EQ(SystemServices::GetClipboardText(), *NFTServer::Instance()->WalletData()->data->words)
      << "the real clipboard holds the shown words";
  Shot("NFT_WalletRegister-copied");
  // Registering alone must not end the gate; only completing does.
  EXPECT_TRUE(gate.outcomes.empty());
  Click(Object(reg, "Panel/CompleteBtn"));
  ASSERT_TRUE(FramesUntil([] { return Showing<NFT_Gift>(); }));
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0; }));
  FramesFor(0.3);
  // The comparison covers the length too, so a second callback during the extra 0.3 seconds would
  // give {true, true} and fail.
  EXPECT_EQ(gate.outcomes, std::vector<bool>{true});
  NFT_Gift* gift = Screen<NFT_Gift>();
  EXPECT_TRUE(gift->card()->Icon->gameObject()->activeSelf()) << "the creature in use is on the card";
  // What the window shows: the gift's orange claim button where the screen has it.
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = window->Capture(w, h);
  ASSERT_EQ(w, 540);
  Vector2 claim = tolvan::test::ScreenCentre(Object(gift, "Panel/CLAIMBtn"));
  // The capture has four bytes per pixel and its top row first, so y is turned over. With h = 960
  // and the button centred at (270, 200), this reads row 759, column 330, which is byte (759 * 540
  // + 330) * 4 = 1640760.
  const std::uint8_t* p =
      &pixels[(static_cast<size_t>(h - 1 - static_cast<int>(claim.y)) * w + static_cast<int>(claim.x) + 60) * 4];
  // Bounds instead of exact values leave room for shading, yet white or grey would still fail,
  // since their blue is as high as their red.
  EXPECT_GT(p[0], 200) << "orange: red";
  EXPECT_GT(p[1], 120) << "orange: green";
  EXPECT_LT(p[2], 100) << "orange: blue";
  Shot("NFT_Gift");
}

// Every other screen of the start-up and account flows, as a player sees
// it, for docs/screens (skipped unless TOLVAN_SCREENS_DIR is set).
TEST_F(OnboardingWindowTest, ScreenshotsOfTheStartUpAndAccountScreens) {
  if (!std::getenv("TOLVAN_SCREENS_DIR")) GTEST_SKIP() << "set TOLVAN_SCREENS_DIR to write the screenshots";
  UIRoot* root = UIRoot::Instance();
  // No gate is booted in this test, so the start picture is switched off by hand here and on again
  // for the hub.
  root->Splash->gameObject()->SetActive(false);
  // Shows a screen, gives it time to settle and hands back the same typed pointer, so the caller
  // can close it before the next one opens.
  auto only = [&](auto* screen) {
    screen->Show();
    FramesFor(0.2);
    return screen;
  };
  auto* stop = only(root->LoadUI<NFT_ForceStop>("UI/NFT_ForceStop"));
  Shot("NFT_ForceStop");
  stop->Close();
  auto* update = only(root->LoadUI<NFT_ForceUpdate>("UI/NFT_ForceUpdate"));
  Shot("NFT_ForceUpdate");
  update->Close();
  auto* import = only(root->LoadUI<NFT_WalletLogin>("UI/NFT_WalletLogin"));
  Shot("NFT_WalletLogin");
  // These words are only displayed. The import is never pressed, so they need not belong to a
  // wallet.
  TypeInto(import, "Panel/WordsInput",
           "ladder window orbit candy shrimp velvet pilot museum echo garden tiny harbor");
  Shot("NFT_WalletLogin-typed");
  import->Close();

  // The hub over the start picture, as the main screen would hold it.
  root->Splash->gameObject()->SetActive(true);
  const std::string address = NewPlayer();
  std::string error;
  backendServer->Credit(address, "QVT", "5000", &error);
  User::Instance()->Data().money = 1280;
  auto* hub = root->LoadUI<NFT_Main>(NFT_Main::kTemplate);
  hub->ShowIfLoggedIn();
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0; }));
  FramesFor(0.5);
  Shot("NFT_Main");
  // A real click, as in the test above; the steps after it call the button handlers directly.
  Click(Object(hub, "Top/HeadBtn"));
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0 && Showing<NFT_User>(); }));
  FramesFor(0.3);
  Shot("NFT_User");
  NFT_User* user = Screen<NFT_User>();
  user->OnHeadIconBtn();
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0; }));
  FramesFor(0.5);
  Shot("NFT_Profile");
  Screen<NFT_Profile>()->Close();
  // Without a bound email this leads to the email hint. The same call further down, after the
  // binding, opens the name screen.
  user->OnChangeNameBtn();
  FramesFor(0.2);
  Shot("NFT_EmailTips");
  Screen<NFT_EmailTips>()->OnLoginBtn();
  NFT_BindEmail* bind = Screen<NFT_BindEmail>();
  TypeInto(bind, "Panel/EmailInput", "runner@mail.test");
  bind->OnSendCodeBtn();
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0; }));
  FramesFor(1.2);
  Shot("NFT_BindEmail");
  // The code is read from the mail the back end sent, so the send request must have been answered
  // first.
  TypeInto(bind, "Panel/Code/CodeInput", LastMailedCode("runner@mail.test"));
  bind->OnBindBtn();
  // A successful bind closes its own screen, so bind must not be used after this wait.
  ASSERT_TRUE(FramesUntil([] { return Http::InFlight() == 0 && !Screen<NFT_BindEmail>(); }));
  FramesFor(0.2);
  Shot("NFT_User-email");
  user->OnChangeNameBtn();
  FramesFor(0.2);
  Shot("NFT_ChangeName");
  Screen<NFT_ChangeName>()->Close();
  user->OnLogoutBtn();
  FramesFor(0.2);
  Shot("NFT_LogoutConfirm");
}

}  // namespace
