#pragma once
// Shared by the chain screen tests: a fresh engine (WorldTest) whose chain
// client talks to a real development back end on loopback with its own data
// folder, and helpers to tap widgets by their place on screen and to run
// frames until the requests are answered.
//
//   class MyTest : public tolvan::test::ChainScreenTest {};
//   TEST_F(MyTest, X) { std::string address = NewPlayer(); ... TapOn(button); RunUntilIdle(); }

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "backend/Crypto.h"
#include "backend/Server.h"
#include "chain/api/NFTApi.h"
#include "chain/api/NFTConfig.h"
#include "chain/api/NFTServer.h"
#include "chain/api/NFTUtility.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "engine/net/Http.h"
#include "engine/system/SystemServices.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/chain/ChainBackendSupport.h"
#include "tests/support/TestWorld.h"
#include "ui/UIRoot.h"

namespace tolvan::test {

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The screen point of a widget's centre, through its canvas.
inline engine::Vector2 ScreenCentre(const engine::GameObject* go) {
  auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
  if (!rt) return {};
  auto c = rt->GetWorldCorners();
  return engine::Canvas::Of(go)->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
}

// Holds the back end's answers: its clock is read while it handles a
// request, and while the gate is closed the read waits (at most 10 s).
class AnswerGate {
 public:
  void Hold() {
    std::lock_guard<std::mutex> lock(m_);
    held_ = true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_);
    held_ = false;
    cv_.notify_all();
  }
  std::int64_t Now() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; });
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
};

class ChainScreenTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    if (HasFatalFailure()) return;
    NFTConfig::ResetSwitches();
    NFTConfig::Instance()->Reload();
    NFT::Utility::SetClock(nullptr);
    NFT_TolvansImage::ForgetSysResUrl();
    engine::SystemServices::Reset();
    backend::ServerOptions o;
    o.dataDir = dataDir / "backend";
    SeedBackendKeys(o.dataDir);
    o.logToStderr = false;
    o.logRequests = true;  // one line per request: BackendRequests counts them
    o.threads = 8;
    o.clock = [gate = gate] { return gate->Now(); };
    backendServer = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(backendServer->Start(&error)) << error;
    NFTConfig::SetBackendOverride(backendServer->BaseUrl(), backendServer->PublicKeyXml());
  }
  void TearDown() override {
    // The engine's shutdown closes the kept-alive connections first, so the
    // back end's serving threads end at once.
    gate->Release();
    WorldTest::TearDown();
    if (backendServer) backendServer->Stop();
    NFTConfig::ResetSwitches();
    NFTConfig::Instance()->Reload();
    NFT::Utility::SetClock(nullptr);
    NFT_TolvansImage::ForgetSysResUrl();
    engine::SystemServices::Reset();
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
  // Runs frames until no request has been in flight for a few frames (a
  // callback may start the next request).
  bool RunUntilIdle() {
    int quiet = 0;
    return RunUntil([&] {
      quiet = engine::Http::InFlight() == 0 ? quiet + 1 : 0;
      return quiet >= 3;
    });
  }

  // Sends one message and runs frames until its callback ran.
  template <class R, class F>
  std::shared_ptr<R> Ask(F send) {
    bool done = false;
    std::shared_ptr<R> got;
    send([&](std::shared_ptr<R> r) {
      got = std::move(r);
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return got;
  }

  // A new wallet, registered and logged in; returns its address.
  std::string NewPlayer() {
    using namespace NFT::API;
    auto reg = Ask<WalletRegisterResult>(
        [](auto cb) { Wallet::Instance()->Wallet_Register(NFTConfig::Instance()->Id(), cb); });
    EXPECT_TRUE(reg && reg->success);
    auto wallet = NFTServer::Instance()->WalletData();
    if (!wallet || !wallet->data || !wallet->data->words) return {};
    auto login = Ask<WalletLoginResult>([&](auto cb) { Wallet::Instance()->Wallet_Login(*wallet->data->words, cb); });
    EXPECT_TRUE(login && login->success);
    return wallet->data->walletAddress.value_or("");
  }

  std::string StoredWords() {
    auto wallet = NFTServer::Instance()->WalletData();
    return wallet && wallet->data && wallet->data->words ? *wallet->data->words : std::string();
  }

  std::shared_ptr<NFTSMyTolvansResult> MyTolvans() {
    return Ask<NFTSMyTolvansResult>([](auto cb) { NFT::API::NFTS::Instance()->NFTS_MyTolvans(cb); });
  }
  std::string UsingTolvan() {
    auto r = Ask<GameGetUsingTolvanResult>([](auto cb) { NFT::API::Game::Instance()->Game_GetUsingTolvan(cb); });
    return r && r->data ? *r->data : std::string();
  }
  // The free amount of an asset in the spending account ("" when unknown).
  std::string Balance(const std::string& asset) {
    auto r = Ask<WithdrawAssetsBalanceResult>(
        [](auto cb) { NFT::API::Withdraw::Instance()->Withdraw_AssetsBalance(cb); });
    if (r && r->data)
      for (const auto& a : *r->data)
        if (a.assetsType && *a.assetsType == asset) return a.free;
    return {};
  }

  // How many requests of this endpoint ("product:buy") the back end has answered.
  int BackendRequests(const std::string& endpoint) const {
    std::string log = ReadAll(dataDir / "backend" / "backend.log");
    std::string needle = " " + endpoint + " ";
    int n = 0;
    for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }
  // What the game wrote to its data folder: the log, the analytics events
  // and the stored settings.
  std::string GameFiles() const {
    return ReadAll(dataDir / "log.txt") + ReadAll(dataDir / "analytics.jsonl") + ReadAll(dataDir / "prefs.json");
  }

  // Taps the widget's centre with the pointer and runs the frames of the tap
  // (the window tests click with the real pointer instead).
  virtual void TapOn(const engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::Vector2 p = ScreenCentre(go);
    Tap(p.x, p.y);
    RunFrames(3);
  }
  template <class C>
  void TapOn(const C* widget) {
    ASSERT_NE(widget, nullptr);
    TapOn(widget->gameObject());
  }
  // Taps and runs frames until the requests the tap started are answered.
  template <class W>
  void TapAndSettle(const W* widget) {
    TapOn(widget);
    ASSERT_TRUE(RunUntilIdle());
  }

  std::shared_ptr<AnswerGate> gate = std::make_shared<AnswerGate>();
  std::unique_ptr<backend::Server> backendServer;
};

}  // namespace tolvan::test
