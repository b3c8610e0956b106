#pragma once
// Plays many level runs, on this process or on worker processes. Every
// worker is a copy of this process made before any run; each run starts a
// fresh engine, so a run gives the same result whichever worker plays it
// and in whatever order.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/LevelTools/LevelRunner.h"

struct SimulationTask {
  int level = 0;
  unsigned long long seed = 1;
};

struct SimulationOutcome {
  bool ok = false;      // the level was built and played
  std::string error;    // why not, or why the run reached no result
  std::string warning;  // something about the run the caller should hear of
  LevelRunResult result;
};

using SimulationRun = std::function<SimulationOutcome(const SimulationTask&)>;

// Plays every task and returns the outcomes in task order. With jobs > 1
// the tasks are handed to that many worker processes as they finish the
// ones before; a task whose worker stops before reporting it is failed with
// the reason. `progress` hears the number of finished tasks as they finish.
std::vector<SimulationOutcome> RunSimulations(const std::vector<SimulationTask>& tasks, int jobs,
                                              const SimulationRun& run,
                                              const std::function<void(size_t done)>& progress);

// A run's outcome as one line of text and back (how workers report).
std::string OutcomeToLine(const SimulationOutcome& o);
bool OutcomeFromLine(const std::string& line, SimulationOutcome& o);
