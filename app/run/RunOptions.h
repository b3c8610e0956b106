#pragma once
// Command line of tolvan-run.

#include <optional>
#include <string>
#include <vector>

#include "engine/log/Debug.h"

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
};

// Parses argv. Returns false with a message for an unknown option, a missing
// or malformed value.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);
const char* RunUsage();
