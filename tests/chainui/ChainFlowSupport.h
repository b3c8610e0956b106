#pragma once
// Shared by the start-up gate, onboarding and account screen tests, on top
// of the chain screen fixture:
//   ChainFlowTest  scene "Init" loaded without its boot (the stand-in below
//                  runs the gate instead) and the back end logging the name of
//                  every request it answers (RequestCount), helpers to find
//                  screens, tap and fill their widgets by path, run the
//                  opening's 4 seconds and read the back end's mailbox file;
//   BootStandIn    what the boot does around the gate: calls Check, keeps
//                  the outcomes, loads the save record when the gate calls
//                  back, registers one bus handler once per process, and
//                  runs again when the logout restarts it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/User.h"
#include "engine/object/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/GameMain.h"
#include "game/Init.h"
#include "tests/chainui/ChainUiTestSupport.h"

namespace tolvan::test {

class BootStandIn {
 public:
  BootStandIn() {
    NFTServer::SetRestartBoot([this] { Run(); });
  }
  ~BootStandIn() { NFTServer::SetRestartBoot(nullptr); }
  BootStandIn(const BootStandIn&) = delete;
  BootStandIn& operator=(const BootStandIn&) = delete;

  void Run() {
    ++runs;
    NFTServer::Instance()->Check([this](bool loggedIn) {
      outcomes.push_back(loggedIn);
      InitGame();
    });
  }

  int runs = 0;
  std::vector<bool> outcomes;  // every value the gate called back with
  int moneyMessages = 0;       // Money messages the bus handler heard

 private:
  void InitGame() {
    User::Instance()->load();
    if (registered_) return;  // once per process, as the game flow does
    registered_ = true;
    GameMain::Instance()->RegisterMessage(EventMsgID::Money,
                                          GameMain::MakeHandler([this](EventMsgArgs*) { ++moneyMessages; }));
  }
  bool registered_ = false;
};

class ChainFlowTest : public ChainScreenTest {
 protected:
  void SetUp() override {
    ChainScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // The same data folder again, now logging each request's endpoint.
    backendServer->Stop();
    backend::ServerOptions o;
    o.dataDir = dataDir / "backend";
    o.logToStderr = false;
    o.threads = 8;
    o.logRequests = true;
    backendServer = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(backendServer->Start(&error)) << error;
    NFTConfig::SetBackendOverride(backendServer->BaseUrl(), backendServer->PublicKeyXml());
    // The scene is the backdrop; its own boot would run a second gate.
    Init::SetBootOnStart(false);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Init"));
  }
  void TearDown() override {
    boot.reset();
    ChainScreenTest::TearDown();
    Init::SetBootOnStart(true);
  }

  // Starts the boot stand-in, which calls the gate.
  BootStandIn& Boot() {
    if (!boot) boot = std::make_unique<BootStandIn>();
    boot->Run();
    return *boot;
  }

  // How many requests of this endpoint ("wallet:login") the back end answered.
  int RequestCount(const std::string& endpoint) const {
    const std::string log = ReadAll(dataDir / "backend" / "backend.log");
    const std::string needle = " " + endpoint + " ";
    int n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  template <class T>
  static T* Screen() {
    return UIRoot::Instance()->FindUI<T>();
  }
  template <class T>
  static bool Showing() {
    T* s = Screen<T>();
    return s && s->gameObject()->activeInHierarchy();
  }
  // The component T on the widget at the slash path below the screen.
  template <class T>
  static T* Widget(const engine::Component* screen, const std::string& path) {
    engine::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }
  static engine::GameObject* Object(const engine::Component* screen, const std::string& path) {
    engine::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  static std::string LabelOf(const engine::Component* screen, const std::string& path) {
    auto* text = Widget<engine::Text>(screen, path);
    return text ? text->text() : "<no label " + path + ">";
  }

  // Taps the middle of the widget at the path, laid out first.
  void TapWidget(const engine::Component* screen, const std::string& path) {
    RunFrames(1);
    engine::GameObject* go = Object(screen, path);
    ASSERT_NE(go, nullptr) << path;
    TapOn(go);
  }
  // Two taps as quick as a finger can: the second press comes in the frame
  // after the first release.
  void QuickDoubleTap(const engine::Component* screen, const std::string& path) {
    RunFrames(1);
    engine::GameObject* go = Object(screen, path);
    ASSERT_NE(go, nullptr) << path;
    engine::Vector2 p = ScreenCentre(go);
    long f = engine::Time::frameCount() + 1;
    PointerDown(p.x, p.y, f);
    PointerUp(p.x, p.y, f + 1);
    PointerDown(p.x, p.y, f + 2);
    PointerUp(p.x, p.y, f + 3);
    RunFrames(5);
  }
  // Taps and runs frames until the requests the tap started are answered.
  void TapAndWait(const engine::Component* screen, const std::string& path) {
    TapWidget(screen, path);
    ASSERT_TRUE(RunUntilIdle());
  }
  void TypeInto(const engine::Component* screen, const std::string& path, const std::string& text) {
    auto* field = Widget<engine::InputField>(screen, path);
    ASSERT_NE(field, nullptr) << path;
    field->SetText(text);
  }

  // Runs the 4 seconds of an opening screen shown now, and whatever answers
  // come in them.
  void RunOpening() {
    const float end = engine::Time::time() + 4.1f;
    RunUntil([end] { return engine::Http::InFlight() == 0 && engine::Time::time() > end; });
    RunFrames(2);
  }

  // The last code the back end "mailed" to this address (its mailbox file:
  // time, address, kind and code, one line each).
  std::string LastMailedCode(const std::string& email) const {
    std::istringstream lines(ReadAll(dataDir / "backend" / "mailbox.txt"));
    std::string line, code;
    while (std::getline(lines, line)) {
      std::vector<std::string> cols;
      std::istringstream fields(line);
      for (std::string f; std::getline(fields, f, '\t');) cols.push_back(f);
      if (cols.size() == 4 && cols[1] == email) code = cols[3];
    }
    return code;
  }

  std::unique_ptr<BootStandIn> boot;
};

}  // namespace tolvan::test
