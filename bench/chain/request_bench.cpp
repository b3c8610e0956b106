// Round trip of one back-end request on loopback through the frame loop
// (NFTServer::Get on the engine's HTTP client, delivered in the http stage),
// compared with a plain blocking libcurl easy request to the same server in
// the same run. Counters:
//   easy_us   median plain easy request (connection kept alive), measured
//             in the same run just before
//   loop_us   median round trip through the frame loop, from the start of
//             the request routine to its callback
//   ratio     loop_us / easy_us (goal: at most 1.2 in mode 0)
//   frames    frames per round trip
// Frame modes (argument):
//   0  headless: fixed 1/60 s frames run back to back; between frames the
//      loop waits (at most 1 ms) for an answer to arrive, as tools and tests do
//   1  real time at 60 frames per second: the time between frames is spent
//      waiting for network activity, so transfers move on between frames,
//      but an answer is only delivered in the http stage of the next frame

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "chain/api/NFTServer.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/log/Debug.h"
#include "engine/net/Http.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
const char* kAnswer = R"({"code":"0","data":{"status":"running","version":1,"forceUpdateMinVersion":0},"msg":"success","success":true})";

// A loopback server that answers at once.
class Loopback {
 public:
  static Loopback& Get() {
    static Loopback l;
    return l;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/server:status"; }

 private:
  Loopback() {
    server_.set_tcp_nodelay(true);
    server_.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content(kAnswer, "application/json"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread_.detach();  // serves until the program ends
  }
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// Median of plain easy requests; the handle keeps its connection alive.
double MedianEasySeconds(int count) {
  CURL* easy = curl_easy_init();
  std::string body;
  const std::string url = Loopback::Get().Url();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  std::vector<double> times;
  for (int i = 0; i < count + 5; ++i) {
    body.clear();
    auto t0 = Clock::now();
    curl_easy_perform(easy);
    if (i >= 5) times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  curl_easy_cleanup(easy);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_PlainEasyRequest(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  std::string body;
  const std::string url = Loopback::Get().Url();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    body.clear();
    curl_easy_perform(easy);
    benchmark::DoNotOptimize(body.data());
  }
  curl_easy_cleanup(easy);
}
BENCHMARK(BM_PlainEasyRequest)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_FrameLoopRequest(benchmark::State& state) {
  const bool realTime = state.range(0) == 1;
  engine::AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench-chain";
  s.consoleLevel = engine::LogLevel::Error;
  std::string error;
  engine::Application::Initialise(s, &error);
  const std::string url = Loopback::Get().Url();
  const double easy = MedianEasySeconds(200);
  NFTServer* server = NFTServer::Instance();

  Clock::time_point nextFrame = Clock::now();
  auto frame = [&] {
    if (realTime) {
      nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - Clock::now()).count();
      if (left > 0) engine::Http::WaitForActivity(static_cast<int>(left));
      std::this_thread::sleep_until(nextFrame);
    } else {
      engine::Http::WaitForActivity(1);
    }
    engine::FrameLoop::RunFrame(kFrame);
  };

  std::vector<double> rounds;
  long frames = 0;
  for (auto _ : state) {
    bool done = false;
    auto t0 = Clock::now();
    server->StartCoroutine(NFTServer::Get(url, std::nullopt, [&](std::optional<std::string>) { done = true; }));
    while (!done) {
      frame();
      ++frames;
    }
    rounds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  const double n = static_cast<double>(rounds.size());
  std::sort(rounds.begin(), rounds.end());
  const double loop = rounds.empty() ? 0 : rounds[rounds.size() / 2];
  state.counters["easy_us"] = easy * 1e6;
  state.counters["loop_us"] = loop * 1e6;
  state.counters["ratio"] = easy > 0 ? loop / easy : 0;
  state.counters["frames"] = n > 0 ? static_cast<double>(frames) / n : 0;
  engine::Application::Shutdown();
}
BENCHMARK(BM_FrameLoopRequest)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoopRequest)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace
