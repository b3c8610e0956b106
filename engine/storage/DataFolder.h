#pragma once
// The folder where the game keeps what it writes: settings, protected
// store, log, analytics. Set once at start-up (--data-dir), default
// $XDG_DATA_HOME/tolvan-run (or ~/.local/share/tolvan-run).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  static std::filesystem::path DefaultPath();
  static void Set(std::filesystem::path path);
  static const std::filesystem::path& Get();
  // Creates the folder (mode 0700) if needed; false with a message on failure.
  static bool Ensure(std::string* error = nullptr);
};

// Writes a whole file atomically: temporary file, fsync, rename, fsync of
// the folder. The previous file stays intact when anything fails.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, unsigned mode,
                         std::string* error);

}  // namespace engine
