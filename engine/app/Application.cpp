/*
 * Brings the engine up, drives its frames and takes it down again. Initialise settles the data
 * folder first, because the lock, the log and the stored settings depend on it. Run then takes
 * each time step from the platform and hands it to FrameLoop until a limit or the platform ends
 * it, and Shutdown undoes the set-up.
 */
#include "engine/app/Application.h"

#include <chrono>

#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/assets/Resources.h"
#include "engine/object/World.h"
#include "engine/random/Random.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"
#include "engine/time/Time.h"

namespace engine {

bool Application::Initialise(const AppSettings& s, std::string* error, InitFailure* failure) {
  if (failure) *failure = InitFailure::None;
  Debug::SetConsoleLevel(s.consoleLevel);
  if (!s.dataDir.empty()) DataFolder::Set(s.dataDir);
  if (!DataFolder::Ensure(error)) {
    if (failure) *failure = InitFailure::DataFolder;
    return false;
  }
  if (s.lockDataFolder) {
    // Before anything is read: a second game must not even append to the log.
    DataFolder::LockResult lock = DataFolder::LockForRun(error);
    if (lock != DataFolder::LockResult::Locked) {
      if (failure) *failure = lock == DataFolder::LockResult::InUse ? InitFailure::DataFolderInUse : InitFailure::DataFolder;
      return false;
    }
  }
  Debug::SetLogFile(DataFolder::Get() / "log.txt");
  Assets::SetRoots(s.assetDirs);
  // A given seed is used as it is, even 0; only an absent one falls back to the clock's tick
  // count.
  std::uint64_t seed = s.seed ? *s.seed
                              : static_cast<std::uint64_t>(
                                    std::chrono::steady_clock::now().time_since_epoch().count());
  Random::InitState(seed);
  Time::Reset();
  Prefs::Reload();
  ProtectedStore::Reload();
  // Hooks left from an earlier run must go before the modules add theirs, or they would run twice
  // a frame.
  FrameLoop::ClearHooks();
  Modules::InstallAll();
  return true;
}

long Application::Run(Platform& platform, long maxFrames, double maxSeconds) {
  long frames = 0;
  double seconds = 0;
  while (platform.running()) {
    if (maxFrames > 0 && frames >= maxFrames) break;
    // The allowance absorbs rounding: ten steps of 0.1 add up to just under 1, so without it a
    // limit of 1 second would run an eleventh frame.
    if (maxSeconds > 0 && seconds >= maxSeconds - 1e-9) break;
    double dt = platform.NextFrameDelta();
    FrameLoop::RunFrame(dt);
    ++frames;
    seconds += dt;
  }
  return frames;
}

void Application::Shutdown(bool keepAssets) {
  // Objects go first, while the modules still have their state and the log file is still set.
  World::Get().Clear(keepAssets);
  if (!keepAssets) Resources::ClearCache();
  Modules::ResetAll();
  FrameLoop::ClearHooks();
  Debug::SetLogFile({});
  // The lock goes last, after the log file is let go, so another process cannot take the folder
  // while this one still logs to it.
  DataFolder::Unlock();
}

}  // namespace engine
