#pragma once
// The folder where the game keeps what it writes: settings, protected
// store, log, analytics. Set once at start-up (--data-dir), default
// $XDG_DATA_HOME/tolvan-run (or ~/.local/share/tolvan-run).
//
// One process at a time writes to a folder. An advisory lock (flock on
// "tolvan-run.lock" in the folder) is held by the game for its whole run
// (LockForRun); every other process takes it only for the length of a write
// (WriteLock), so tools read freely but never write under a running game.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // Where the default comes from, for messages that tell the user what to set.
  enum class Origin { Option, XdgDataHome, Home, None };

  // $XDG_DATA_HOME/tolvan-run (an absolute XDG_DATA_HOME only), else
  // $HOME/.local/share/tolvan-run; empty when neither is set.
  static std::filesystem::path DefaultPath(Origin* origin = nullptr);
  static void Set(std::filesystem::path path);
  // Back to the default folder of the environment as it is now.
  static void UseDefault();
  static const std::filesystem::path& Get();
  static Origin GetOrigin();
  // Creates the folder (mode 0700; folders above it with the usual rights)
  // if needed. False with one line naming the folder, the reason and what
  // to set when it cannot be made or is not a folder.
  static bool Ensure(std::string* error = nullptr);

  enum class LockResult { Locked, InUse, Failed };
  static constexpr const char* kLockFileName = "tolvan-run.lock";
  // Takes the folder's lock until Unlock or the end of the process (a
  // short wait lets another program's write finish). InUse when another
  // process holds it; Failed when the lock file cannot be made. `error` is a
  // line for the user either way.
  static LockResult LockForRun(std::string* error = nullptr);
  static void Unlock();
  static bool LockedForRun();

  // Holds the folder's lock while it lives: at once when this process holds
  // it for the run, else taken now (waiting a moment for another writer).
  // Guards nest. False when another process keeps the folder.
  class WriteLock {
   public:
    WriteLock();
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    explicit operator bool() const { return held_; }
    // Why the lock was not taken (a line naming the folder).
    const std::string& error() const { return error_; }

   private:
    bool held_ = false;
    std::string error_;
  };
};

// Writes a whole file atomically: temporary file, fsync, rename, fsync of
// the folder. The previous file stays intact when anything fails.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, unsigned mode,
                         std::string* error);

}  // namespace engine
