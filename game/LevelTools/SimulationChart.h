#pragma once
// The picture of a balance run: the win rate of every level (the
// difficulty curve, with the bands the levels aim for), and for every
// level the squad's size along the track in each of its runs.

#include <filesystem>
#include <string>
#include <vector>

#include "game/LevelTools/SimulationPool.h"

struct LevelSummary {
  int level = 0;
  int type = 0;  // the level table's LevelType
  int runs = 0;
  int wins = 0;
  double winRate = 0;
  double low = 0, high = 0;  // 95% interval of the win rate (Wilson)
};

// The win rate's 95% interval for `wins` of `runs` (Wilson score).
void WinRateInterval(int wins, int runs, double& low, double& high);

// The SVG text of the chart. `outcomes` are the runs of all levels.
std::string SimulationChartSvg(const std::vector<LevelSummary>& levels, const std::vector<SimulationOutcome>& outcomes);
// Writes it; false with the reason.
bool WriteSimulationChart(const std::filesystem::path& file, const std::vector<LevelSummary>& levels,
                          const std::vector<SimulationOutcome>& outcomes, std::string* error);
