#pragma once
// Command line of tolvan-run.

#include <optional>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "game/LevelTools/AutoplayTaps.h"

struct RunOptions {
  bool headless = false;
  long frames = 0;       // 0: no limit
  double seconds = 0;    // 0: no limit
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::vector<std::string> assetDirs;
  std::string inputFile;
  bool test = false;
  engine::LogLevel logLevel = engine::LogLevel::Log;
  std::string backend = "embedded";  // "embedded", "none" or a base URL
  std::string backendKeyFile;        // the registration key of a --backend URL
  std::string screenshot;
  bool offline = false;   // no network, every ad load fails
  std::string adsFile;    // settings of the simulated ad service
  bool help = false;
  // The game plays itself: steering and screen taps (autoplay), or steering
  // only while a person (or a test's real clicks) does the screens.
  bool autoplay = false;
  bool autoplaySteerOnly = false;
  // Visits the autoplaying player makes between levels (--autoplay-tour).
  std::vector<AutoplayTourStop> autoplayTour;
  // The tester's tool: the save record's level, money and end group, set
  // and saved before the boot.
  std::optional<int> level;
  std::optional<int> money;
  std::optional<int> endGroup;
  bool wipeSettings = false;
};

// Parses argv. Returns false with a message for an unknown option, a missing
// or malformed value.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);
const char* RunUsage();
