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
  // The game holds the data folder's lock for its whole run, so a second
  // game on the same folder stops at once; tools and tests leave it false
  // and take the lock only while they write.
  bool lockDataFolder = false;
};

// Why Initialise failed: the data folder could not be made or used, or
// another process holds it.
enum class InitFailure { None, DataFolder, DataFolderInUse };

class Application {
 public:
  // False (with a one-line message, and the kind in `failure`) when the
  // data folder cannot be made, or when it is to be locked and another
  // process holds it.
  static bool Initialise(const AppSettings& settings, std::string* error, InitFailure* failure = nullptr);
  // Runs frames until a limit is reached or the platform stops. A limit of
  // 0 frames and 0 seconds runs until the platform stops.
  static long Run(Platform& platform, long maxFrames, double maxSeconds);
  // Stops the engine: every object, module state and cached asset goes.
  // With keepAssets the cached assets and templates stay, for a program
  // that starts its engine again with the same asset folders (a tool
  // playing level after level); they are only ever read.
  static void Shutdown(bool keepAssets = false);
};

}  // namespace engine
