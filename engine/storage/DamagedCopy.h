#pragma once
// Damaged copies: what the game could not read is kept, never overwritten.
// A copy of "dir/name" is "dir/name.corrupt-<UTC time>-<n>" (for example
// prefs.json.corrupt-20261224T153412Z-1); n counts up from 1 so copies made
// in the same second stay apart. Only the newest kMaxDamagedCopies copies
// of one file are kept; older ones are removed, each with a log line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxDamagedCopies = 5;

// Moves `file` aside as its next damaged copy. The new path, or nullopt
// with a reason (the file then stays where it was).
std::optional<std::filesystem::path> MoveAsideAsDamaged(const std::filesystem::path& file,
                                                        std::string* error = nullptr);
// Writes `contents` (mode 0600) as the next damaged copy of `file`, which
// need not exist. The new path, or nullopt with a reason.
std::optional<std::filesystem::path> WriteDamagedCopy(const std::filesystem::path& file, std::string_view contents,
                                                      std::string* error = nullptr);

}  // namespace engine
