// The balance tool as a user runs it: whole tolvan-levels processes.
//
//   BM_SimulateAllProcess   `simulate --all --autoplay` as one process, its
//                           start-up included; x_real_time is the game time
//                           of all runs per second of wall time. Target: 3,000.
//   BM_SimulateJobs/N       `simulate --all --autoplay --seeds 4 --jobs N`;
//                           scaling is the speed-up over --jobs 1 (played
//                           just before, in the same iteration) divided by
//                           N, the median over the iterations (1.0: perfect).
//                           Target: 0.8 up to the free cores. load_before is the machine's one-minute
//                           load average when the measurement started (other
//                           programs share the cores).
//
// TOLVAN_LEVELS_PROGRAM=PATH measures another build of the program (an
// older one, for a before-and-after figure).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace {

struct ProcessRun {
  double wall = 0;         // seconds
  double gameSeconds = 0;  // summed over the runs' result lines
  int runs = 0;
  bool ok = false;
};

std::string Program() {
  const char* other = std::getenv("TOLVAN_LEVELS_PROGRAM");
  return other && *other ? other : TOLVAN_LEVELS_PROGRAM;
}

ProcessRun RunLevels(const std::string& arguments) {
  const auto data = std::filesystem::temp_directory_path() / "tolvan-bench-simulate";
  const std::string command = "\"" + Program() + "\" " + arguments + " --data-dir \"" + data.string() +
                              "\" 2>/dev/null";
  ProcessRun r;
  auto start = std::chrono::steady_clock::now();
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    auto j = engine::TryParseJson(line);
    if (j && j->is_object() && j->contains("seconds")) {
      r.gameSeconds += (*j)["seconds"].get<double>();
      ++r.runs;
    }
  }
  r.ok = pclose(pipe) != -1;
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

double Load() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_SimulateAllProcess(benchmark::State& state) {
  const double load = Load();
  double game = 0, wall = 0;
  for (auto _ : state) {
    ProcessRun r = RunLevels("simulate --all --autoplay");
    state.SetIterationTime(r.wall);
    game += r.gameSeconds;
    wall += r.wall;
  }
  state.counters["x_real_time"] = wall > 0 ? game / wall : 0;
  state.counters["load_before"] = load;
}
BENCHMARK(BM_SimulateAllProcess)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SimulateJobs(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  const std::string args = "simulate --all --autoplay --seeds 4 --jobs ";
  const double load = Load();
  // Each iteration plays the same runs on one worker and on N, back to
  // back, so a change in the machine's load touches both alike.
  std::vector<double> ratios;
  for (auto _ : state) {
    const double single = jobs > 1 ? RunLevels(args + "1").wall : 0;
    ProcessRun r = RunLevels(args + std::to_string(jobs));
    state.SetIterationTime(r.wall);
    if (jobs > 1 && r.wall > 0) ratios.push_back(single / r.wall / jobs);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["scaling"] = ratios.empty() ? 1.0 : ratios[ratios.size() / 2];
  state.counters["load_before"] = load;
}
BENCHMARK(BM_SimulateJobs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
