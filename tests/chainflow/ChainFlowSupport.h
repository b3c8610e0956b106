#pragma once
// Shared by the start-up gate and account screen tests:
//   ChainFlowTest  a fresh engine with scene "Init" and a fresh development
//                  back end on loopback (its own data folder; the status and
//                  the lowest build version are set per test), helpers to run
//                  frames until something holds, to find screens and to tap
//                  their widgets as a player does;
//   BootStandIn    what the boot does around the gate: calls Check, counts
//                  the outcomes, loads the save record when the gate calls
//                  back, registers one bus handler once per process, and
//                  restarts when the logout asks it to.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/Crypto.h"
#include "backend/Server.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/NFTServer.h"
#include "chain/api/NFTUtility.h"
#include "core/User.h"
#include "engine/net/Http.h"
#include "engine/object/SceneManager.h"
#include "engine/system/SystemServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameMain.h"
#include "tests/support/TestWorld.h"
#include "ui/UIRoot.h"

namespace tolvan::test {

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Making an RSA key pair takes seconds under the sanitizers: the first back
// end's key pair is kept in the temporary folder and copied for the others.
inline void SeedBackendKeys(const std::filesystem::path& dataDir) {
  namespace fs = std::filesystem;
  const fs::path cache = fs::temp_directory_path() / "tolvan-backend-test-keys";
  const fs::path pem = cache / "rsa_private.pem";
  std::error_code ec;
  fs::create_directories(cache, ec);
  if (!fs::exists(pem)) {
    backend::RsaKey key;
    std::string error;
    if (!key.Generate(2048, &error)) return;
    fs::path tmp = cache / ("rsa_private.pem." + std::to_string(::getpid()));
    if (!backend::WriteSecretFile(tmp, key.PrivatePem(), &error)) return;
    fs::rename(tmp, pem, ec);  // whole file or none for concurrent test processes
  }
  fs::create_directories(dataDir, ec);
  fs::copy_file(pem, dataDir / "rsa_private.pem", fs::copy_options::overwrite_existing, ec);
  fs::permissions(dataDir / "rsa_private.pem", fs::perms::owner_read | fs::perms::owner_write, ec);
}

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

struct BackendSettings {
  std::string status = "running";
  int minVersion = 0;
};

class ChainFlowTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NFTConfig::ResetSwitches();
    NFTConfig::Instance()->Reload();
    NFT::Utility::SetClock(nullptr);
    engine::SystemServices::Reset();
    StartBackend(Settings());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Init"));
  }
  void TearDown() override {
    boot.reset();
    // The engine's shutdown closes the kept-alive connections first, so the
    // back end's serving threads end at once.
    WorldTest::TearDown();
    if (backendServer) backendServer->Stop();
    NFTConfig::ResetSwitches();
    NFTConfig::Instance()->Reload();
    engine::SystemServices::Reset();
  }
  // The back end's state for the test; override to change it.
  virtual BackendSettings Settings() { return {}; }

  void StartBackend(const BackendSettings& settings) {
    backend::ServerOptions o;
    o.dataDir = dataDir / "backend";
    SeedBackendKeys(o.dataDir);
    o.logToStderr = false;
    o.threads = 8;
    o.logRequests = true;  // RequestCount reads what was asked
    o.status = settings.status;
    o.minVersion = settings.minVersion;
    backendServer = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(backendServer->Start(&error)) << error;
    NFTConfig::SetBackendOverride(backendServer->BaseUrl(), backendServer->PublicKeyXml());
  }

  // Starts the boot stand-in, which calls the gate.
  BootStandIn& Boot() {
    if (!boot) boot = std::make_unique<BootStandIn>();
    boot->Run();
    return *boot;
  }

  // Runs frames until `done` holds, waiting for network activity between
  // frames; false when it still does not hold after `maxSeconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 20) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(maxSeconds)) return false;
      RunFrames(1);
      engine::Http::WaitForActivity(2);
    }
    return true;
  }
  // Runs frames until no request is in flight.
  bool RunUntilIdle() {
    return RunUntil([] { return engine::Http::InFlight() == 0; });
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
  static std::string LabelOf(const engine::Component* screen, const std::string& path) {
    auto* text = Widget<engine::Text>(screen, path);
    return text ? text->text() : "<no label " + path + ">";
  }

  // Taps the middle of the widget as a player does (press, then release on it).
  void TapWidget(const engine::Component* screen, const std::string& path) {
    RunFrames(1);  // laid out
    engine::Transform* t = screen ? screen->transform()->Find(path) : nullptr;
    ASSERT_NE(t, nullptr) << path;
    auto* rect = dynamic_cast<engine::RectTransform*>(t);
    ASSERT_NE(rect, nullptr) << path;
    auto c = rect->GetWorldCorners();
    engine::Vector2 at = engine::Canvas::Of(t->gameObject())->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
    Tap(at.x, at.y);
    RunFrames(2);
  }
  // Taps the middle of this widget.
  void TapTransform(engine::Transform* t) {
    RunFrames(1);
    auto* rect = dynamic_cast<engine::RectTransform*>(t);
    ASSERT_NE(rect, nullptr);
    auto c = rect->GetWorldCorners();
    engine::Vector2 at = engine::Canvas::Of(t->gameObject())->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
    Tap(at.x, at.y);
    RunFrames(2);
  }
  // Types into the input field as a player does: a tap, then the text.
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

  // How many requests of this endpoint ("wallet:login") the back end answered.
  int RequestCount(const std::string& endpoint) const {
    const std::string log = ReadText(dataDir / "backend" / "backend.log");
    const std::string needle = " " + endpoint + " ";
    int n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  std::filesystem::path MailboxFile() const { return dataDir / "backend" / "mailbox.txt"; }
  // The last code the back end "mailed" to this address.
  std::string LastMailedCode(const std::string& email) const {
    std::istringstream lines(ReadText(MailboxFile()));
    std::string line, code;
    while (std::getline(lines, line)) {
      std::vector<std::string> cols;
      std::istringstream fields(line);
      for (std::string f; std::getline(fields, f, '\t');) cols.push_back(f);
      if (cols.size() == 4 && cols[1] == email) code = cols[3];
    }
    return code;
  }

  std::unique_ptr<backend::Server> backendServer;
  std::unique_ptr<BootStandIn> boot;
};

}  // namespace tolvan::test
