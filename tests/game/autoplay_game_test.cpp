// The game playing itself: the autoplaying player wins levels in order,
// retries a lost one, taps only what a person could tap, waits for the
// game's answers, and its table names buttons the game's screens have.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/ReferencePool.h"
#include "engine/assets/Resources.h"
#include "engine/net/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelTools/AutoplayTaps.h"
#include "tests/game/GameFlowTestSupport.h"
#include "ui/FailUI.h"
#include "ui/SucceedUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

class AutoplayGameTest : public tolvan::test::GameFlowTest {
 protected:
  template <class Pred>
  bool Play(Autoplay& autoplay, Pred until, int maxFrames) {
    return RunAutoplayUntil(autoplay, until, maxFrames, [] {});
  }
};

// A local address that takes connections and never answers: a request to it
// stays in flight until it is cancelled.
class SilentHttpListener {
 public:
  SilentHttpListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/api/v1/pending";
  }
  ~SilentHttpListener() {
    if (fd_ >= 0) close(fd_);
  }
  SilentHttpListener(const SilentHttpListener&) = delete;
  SilentHttpListener& operator=(const SilentHttpListener&) = delete;
  const std::string& url() const { return url_; }

 private:
  int fd_ = -1;
  std::string url_;
};

// Whether a template has a descendant with this name.
bool HasChild(const Transform* t, std::string_view name) {
  for (Transform* c : t->children())
    if (c->gameObject()->name == name || HasChild(c, name)) return true;
  return false;
}

}  // namespace

TEST_F(AutoplayGameTest, ItWinsLevelsInOrderRetriesALostOneAndComesBackFromAChallenge) {
  Boot();
  Autoplay autoplay(*platform);
  // Three levels won: ten minutes of game time is far more than they take.
  ASSERT_TRUE(Play(autoplay, [&] { return save().level == 4 && loadedLevel() == 4; }, 36000));
  EXPECT_EQ(AnalyticsLines("\"Complete\"").size(), 3u);
  EXPECT_TRUE(AnalyticsLines("\"Fail\"").empty());
  EXPECT_GT(save().money, 0);

  // The fourth run is lost (its squad falls); the player retries it and wins.
  ASSERT_TRUE(Play(autoplay, [&] { return run() && run()->State == PlayerState::Move; }, 600));
  Play(autoplay, [] { return false; }, 60);
  squad()->ChangeTeam(-run()->Life);
  ASSERT_TRUE(Play(autoplay, [&] { return mainUI()->failUI()->gameObject()->activeSelf(); }, 600));
  ASSERT_TRUE(Play(autoplay, [&] { return !mainUI()->failUI()->gameObject()->activeSelf(); }, 600));
  EXPECT_EQ(autoplay.lastTapped(), "FailUI/RetryBtn");  // the plain retry, not the video
  EXPECT_EQ(save().level, 4);
  ASSERT_TRUE(Play(autoplay, [&] { return save().level == 5; }, 36000));
  EXPECT_EQ(AnalyticsLines("\"Fail\"").size(), 1u);
  EXPECT_EQ(AnalyticsLines("\"Complete\"").size(), 4u);

  // A challenge level, won, returns to the normal level of the unchanged counter.
  const int money = save().money;
  game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_EnterGame>()->Fill(false, 101));
  RunFrames(1);
  ASSERT_TRUE(mgr()->ThreatLevel());
  ASSERT_TRUE(Play(autoplay, [&] { return loadedLevel() == 5; }, 36000));
  EXPECT_EQ(AnalyticsLines("\"Complete\"").size(), 5u);
  EXPECT_GT(save().money, money);
  User::Instance()->load();  // and it is all saved
  EXPECT_EQ(save().level, 5);
  EXPECT_GT(save().money, money);
}

TEST_F(AutoplayGameTest, AButtonCoveredByAnotherScreenIsNotPressed) {
  Boot();
  game()->Ad = false;
  mainUI()->succeedUI()->Show(10, 0);
  // Something drawn over everything that takes the pointer.
  GameObject* cover = GameObject::CreateWith("Cover", std::make_unique<RectTransform>());
  cover->transform()->SetParent(UIRoot::Instance()->transform(), false);
  auto* rt = static_cast<RectTransform*>(cover->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  cover->AddComponent<Image>();
  Autoplay autoplay(*platform);
  Play(autoplay, [] { return false; }, 300);
  EXPECT_EQ(autoplay.taps(), 0);
  EXPECT_TRUE(mainUI()->succeedUI()->gameObject()->activeSelf());
  EXPECT_EQ(save().level, 1);
  Destroy(cover);
  ASSERT_TRUE(Play(autoplay, [&] { return save().level == 2; }, 300));
  EXPECT_EQ(autoplay.lastTapped(), "SucceedUI/CancelBtn");
}

TEST_F(AutoplayGameTest, ItTapsNothingWhileTheGameWaitsForAnAnswer) {
  Boot();
  game()->Ad = false;
  mainUI()->succeedUI()->Show(10, 0);
  SilentHttpListener silent;
  ASSERT_FALSE(silent.url().empty());
  HttpRequest request;
  request.url = silent.url();
  request.timeoutSeconds = 0;
  bool delivered = false;
  const HttpRequestId id = Http::Send(request, [&](HttpResponse&&) { delivered = true; });
  ASSERT_NE(id, 0u);
  Autoplay autoplay(*platform);
  // Five seconds of game time, far past the panel's delay and the player's
  // moment of looking: no tap while the answer is out.
  Play(autoplay, [] { return false; }, 300);
  EXPECT_EQ(autoplay.taps(), 0);
  EXPECT_TRUE(mainUI()->succeedUI()->gameObject()->activeSelf());
  Http::Cancel(id);
  ASSERT_TRUE(Play(autoplay, [&] { return save().level == 2; }, 300));
  EXPECT_EQ(autoplay.lastTapped(), "SucceedUI/CancelBtn");
  EXPECT_FALSE(delivered);
}

TEST_F(AutoplayGameTest, TheTableNamesButtonsTheGamesScreensHave) {
  struct Screen {
    const char* templatePath;
    const char* screenClass;
  };
  const Screen screens[] = {{"UI/MainUI", "MainUI"},         {"UI/MainUI", "SucceedUI"},
                            {"UI/MainUI", "FailUI"},         {"UI/MainUI", "LookVideoUI"},
                            {"UI/ActiveUI", "ActiveUI"},     {"UI/ActiveSkinUI", "ActiveSkinUI"}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.screenClass);
    const AutoplayTap* tap = FindAutoplayTap(s.screenClass);
    ASSERT_NE(tap, nullptr);
    GameObject* tpl = Resources::LoadPrefab(s.templatePath);
    ASSERT_NE(tpl, nullptr);
    for (std::string_view button : tap->buttons) EXPECT_TRUE(HasChild(tpl->transform(), button)) << button;
  }
}

TEST_F(AutoplayGameTest, APanelOverPartOfTheStartAreaLeavesTheRestToTap) {
  Boot();
  // A panel over the middle of the screen's lower half, where the start area's centre is.
  GameObject* panel = GameObject::CreateWith("Panel", std::make_unique<RectTransform>());
  panel->transform()->SetParent(UIRoot::Instance()->transform(), false);
  auto* rt = static_cast<RectTransform*>(panel->transform());
  rt->SetAnchors({0.25f, 0.05f}, {0.75f, 0.35f});
  rt->SetSizeDelta({0, 0});
  panel->AddComponent<Image>();
  GameObject* start = mainUI()->transform()->Find("Game/Down/Guide_img/StartGo")->gameObject();
  auto centre = Autoplay::ScreenPoint(start);
  auto point = Autoplay::UncoveredPoint(start);
  ASSERT_TRUE(centre && point);
  EXPECT_NE(*centre, *point);
  Autoplay autoplay(*platform);
  ASSERT_TRUE(Play(autoplay, [&] { return run() && run()->State == PlayerState::Move; }, 300));
  EXPECT_EQ(autoplay.lastTapped(), "MainUI/StartGo");
}
