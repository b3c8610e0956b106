#pragma once
// Process set-up shared by the programs: data folder, log file, asset
// folders, random seed, stored settings; and the frame loop driver.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/log/Debug.h"

namespace engine {

struct AppSettings {
  std::filesystem::path dataDir;                // empty: the default folder
  std::vector<std::filesystem::path> assetDirs; // later ones override earlier ones
  std::optional<unsigned long long> seed;
  LogLevel consoleLevel = LogLevel::Log;
};

class Application {
 public:
  // False (with a message) when the data folder cannot be made.
  static bool Initialise(const AppSettings& settings, std::string* error);
  // Runs frames until a limit is reached or the platform stops. A limit of
  // 0 frames and 0 seconds runs until the platform stops.
  static long Run(Platform& platform, long maxFrames, double maxSeconds);
  static void Shutdown();
};

}  // namespace engine
