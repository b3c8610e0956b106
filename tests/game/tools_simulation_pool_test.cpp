// Balance runs on worker processes: the outcomes come back in task order
// and equal those of one process; a worker that dies loses only the task it
// was playing, reported as such; an outcome survives its trip through the
// workers' pipe; the chart is a picture of every level's runs.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/LevelTools/SimulationChart.h"
#include "game/LevelTools/SimulationPool.h"

namespace {

// A made-up run: its result is a function of the task alone.
SimulationOutcome FakeRun(const SimulationTask& t) {
  SimulationOutcome o;
  o.ok = true;
  o.result.level = t.level;
  o.result.finished = true;
  o.result.win = (t.level + t.seed) % 3 != 0;
  o.result.frames = static_cast<long>(t.level * 100 + t.seed);
  o.result.seconds = o.result.frames / 60.0;
  o.result.trackLength = 100;
  o.result.profile = {{2, 1, 0}, {50, static_cast<int>(t.seed), 0.5f}};
  return o;
}

std::vector<SimulationTask> Tasks(int levels, int seeds) {
  std::vector<SimulationTask> tasks;
  for (int l = 1; l <= levels; ++l)
    for (int s = 1; s <= seeds; ++s) tasks.push_back({l, static_cast<unsigned long long>(s)});
  return tasks;
}

}  // namespace

TEST(SimulationPoolTest, WorkersGiveTheOutcomesOfOneProcessInTaskOrder) {
  const auto tasks = Tasks(5, 4);
  size_t lastDone = 0;
  auto one = RunSimulations(tasks, 1, FakeRun, nullptr);
  auto many = RunSimulations(tasks, 3, FakeRun, [&](size_t done) {
    EXPECT_EQ(done, lastDone + 1);
    lastDone = done;
  });
  EXPECT_EQ(lastDone, tasks.size());
  ASSERT_EQ(one.size(), many.size());
  for (size_t k = 0; k < tasks.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(many[k].ok);
    EXPECT_EQ(OutcomeToLine(many[k]), OutcomeToLine(one[k]));
  }
}

TEST(SimulationPoolTest, AWorkerThatDiesLosesOnlyTheTaskItWasPlaying) {
  const auto tasks = Tasks(4, 3);
  auto outcomes = RunSimulations(tasks, 2, [](const SimulationTask& t) {
    if (t.level == 2 && t.seed == 2) _exit(3);  // a crash in the middle of a run
    return FakeRun(t);
  }, nullptr);
  int failed = 0;
  for (size_t k = 0; k < tasks.size(); ++k) {
    SCOPED_TRACE(k);
    const bool crashed = tasks[k].level == 2 && tasks[k].seed == 2;
    if (!outcomes[k].ok) {
      ++failed;
      EXPECT_NE(outcomes[k].error.find("stopped before reporting"), std::string::npos) << outcomes[k].error;
      EXPECT_EQ(outcomes[k].result.level, tasks[k].level);
    }
    if (crashed) {
      EXPECT_FALSE(outcomes[k].ok);
    }
  }
  // The dead worker may have held one more task; every other one was played.
  EXPECT_GE(failed, 1);
  EXPECT_LE(failed, 2);
}

TEST(SimulationPoolTest, AnOutcomeSurvivesItsLineAndABrokenLineIsRefused) {
  SimulationOutcome o = FakeRun({7, 9});
  o.result.fellOffAt = 155.25f;
  o.warning = "fell";
  SimulationOutcome back;
  ASSERT_TRUE(OutcomeFromLine(OutcomeToLine(o), back));
  EXPECT_EQ(OutcomeToLine(back), OutcomeToLine(o));
  EXPECT_EQ(back.result.profile.size(), 2u);
  ASSERT_TRUE(back.result.fellOffAt.has_value());
  EXPECT_FLOAT_EQ(*back.result.fellOffAt, 155.25f);
  for (const char* broken : {"", "{", "[]", "{\"ok\": true}", "{\"ok\": 1, \"error\": \"\"}"}) {
    SCOPED_TRACE(broken);
    SimulationOutcome none;
    EXPECT_FALSE(OutcomeFromLine(broken, none));
  }
}

TEST(SimulationChartTest, TheChartHasABarAndAPlotForEveryLevel) {
  const auto tasks = Tasks(3, 2);
  auto outcomes = RunSimulations(tasks, 1, FakeRun, nullptr);
  std::vector<LevelSummary> levels;
  for (int l = 1; l <= 3; ++l) {
    LevelSummary s;
    s.level = l;
    s.type = 1;
    s.runs = 2;
    for (const auto& o : outcomes) s.wins += o.result.level == l && o.result.win;
    s.winRate = s.wins / 2.0;
    WinRateInterval(s.wins, s.runs, s.low, s.high);
    levels.push_back(s);
  }
  const std::string svg = SimulationChartSvg(levels, outcomes);
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<title>level "), 3u);  // a bar per level
  EXPECT_EQ(count("<polyline"), 6u);      // a line per run
  EXPECT_EQ(count("stroke=\"#d9534f\""), 2u);  // the lost runs in red: (1,2) and (2,1)
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(SimulationChartTest, TheWinRateIntervalIsWilsons) {
  struct Case {
    int wins, runs;
    double low, high;
  };
  const Case cases[] = {{20, 20, 0.8389, 1.0}, {0, 20, 0.0, 0.1611}, {17, 20, 0.6396, 0.9476}, {0, 0, 0.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wins);
    double low = -1, high = -1;
    WinRateInterval(c.wins, c.runs, low, high);
    EXPECT_NEAR(low, c.low, 1e-3);
    EXPECT_NEAR(high, c.high, 1e-3);
  }
}
