// From exec to the first frame the window shows: tolvan-run is started as
// a new process for every iteration, and the clock stops when it logs
// "first frame shown" (the window's first presented frame). Needs a
// display: bench/render/run-under-xvfb.sh starts a private Xvfb.
//
//   BM_ExecToFirstFrame/backend:0           --backend none
//   BM_ExecToFirstFrame/backend:1/fresh:1   the embedded back end, a new
//                                           data folder each start (its
//                                           first start makes its keys)
//   BM_ExecToFirstFrame/backend:1/fresh:0   the embedded back end, the
//                                           same folder again
// Target: 400 ms (median) in every case. Each run ends after a few frames;
// its exit (which waits for the back end to finish starting) is not timed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts the program and returns the milliseconds until `marker` appears on
// its standard error, or a negative value when it ended (or 20 s passed)
// without it.
double MsUntilMarker(const std::vector<std::string>& args, const std::string& marker) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const auto t0 = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return -1;
  }
  double ms = -1;
  std::string seen;
  char buffer[4096];
  pollfd p{pipeFds[0], POLLIN, 0};
  while (ms < 0 && poll(&p, 1, 20000) > 0) {
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find(marker) != std::string::npos)
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  // Drain the rest so the program never blocks on a full pipe, then reap it.
  while (read(pipeFds[0], buffer, sizeof buffer) > 0) {
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

// The program: this build's tolvan-run, or $TOLVAN_RUN_PROGRAM (to compare
// another build).
std::string Program() {
  const char* other = std::getenv("TOLVAN_RUN_PROGRAM");
  return other && *other ? other : TOLVAN_RUN_PROGRAM;
}

std::vector<std::string> RunArgs(const fs::path& dataDir, bool embedded) {
  return {Program(), "--frames", "3", "--seed", "1", "--data-dir", dataDir.string(), "--backend",
          embedded ? "embedded" : "none"};
}

void BM_ExecToFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run it with bench/render/run-under-xvfb.sh");
    return;
  }
  const bool embedded = state.range(0) != 0;
  const bool fresh = state.range(1) != 0;
  const fs::path root = fs::temp_directory_path() / ("tolvan-startup-bench-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path kept = root / "kept";
  if (!fresh && MsUntilMarker(RunArgs(kept, embedded), "first frame shown") < 0) {
    state.SkipWithError("tolvan-run showed no frame (is the window back end built?)");
    return;
  }
  std::vector<double> ms;
  int run = 0;
  for (auto _ : state) {
    fs::path dataDir = fresh ? root / ("fresh-" + std::to_string(run++)) : kept;
    double t = MsUntilMarker(RunArgs(dataDir, embedded), "first frame shown");
    if (t < 0) {
      state.SkipWithError("tolvan-run showed no frame");
      break;
    }
    ms.push_back(t);
    state.SetIterationTime(t / 1000.0);
  }
  fs::remove_all(root);
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}
BENCHMARK(BM_ExecToFirstFrame)
    ->ArgNames({"backend", "fresh"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
