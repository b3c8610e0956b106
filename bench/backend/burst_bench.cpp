// Bursts against the embedded back end (8 serving threads, as the game starts it) through
// the game's own HTTP client: the time until 64 requests sent at once have all been answered,
// against the time of one request on a warm connection. Counters:
//   one_us    median of single requests, one at a time
//   burst_us  median time from sending the burst to its last answer
//   ratio     burst_us / one_us (goal: a few; bursts used to take seconds)
// Argument: the burst size.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend/Server.h"
#include "engine/net/Http.h"

namespace {

using Clock = std::chrono::steady_clock;

// One back end for the whole program, with its own data folder.
backend::Server& Backend() {
  static std::unique_ptr<backend::Server> server = [] {
    backend::ServerOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench-backend-burst";
    o.logToStderr = false;
    o.threads = 8;
    auto s = std::make_unique<backend::Server>(o);
    std::string error;
    if (!s->Start(&error)) std::abort();
    return s;
  }();
  return *server;
}

// Sends `count` requests at once and drives the client until all have answered.
double RunBurst(const std::string& url, int count) {
  int answered = 0;
  auto t0 = Clock::now();
  for (int i = 0; i < count; ++i) {
    engine::HttpRequest r;
    r.url = url;
    engine::Http::Send(std::move(r), [&](engine::HttpResponse&& res) {
      if (res.ok) ++answered;
    });
  }
  while (engine::Http::InFlight() > 0) {
    engine::Http::WaitForActivity(5);
    engine::Http::Poll();
  }
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (answered != count) return -1;
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_BurstAgainstTheEmbeddedBackEnd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string url = Backend().BaseUrl() + "server:status";
  RunBurst(url, count);  // warm: connections open
  std::vector<double> ones;
  for (int i = 0; i < 200; ++i) ones.push_back(RunBurst(url, 1));
  std::vector<double> bursts;
  for (auto _ : state) {
    double t = RunBurst(url, count);
    if (t < 0) {
      state.SkipWithError("a request of the burst failed");
      break;
    }
    bursts.push_back(t);
  }
  const double one = Median(ones), burst = Median(bursts);
  state.counters["one_us"] = one * 1e6;
  state.counters["burst_us"] = burst * 1e6;
  state.counters["ratio"] = one > 0 ? burst / one : 0;
}
BENCHMARK(BM_BurstAgainstTheEmbeddedBackEnd)->Arg(16)->Arg(64)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
