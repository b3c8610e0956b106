#pragma once
// The platform's protected storage for secrets (the wallet record): its own
// file protected.bin (mode 0600), encrypted with AES-256-GCM under a key kept
// in protected.key (mode 0600). Every change is written at once.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProtectedStore {
 public:
  static std::optional<std::string> Get(std::string_view key);
  // False (with an error logged, the previous file intact) when the write fails.
  static bool Set(std::string_view key, std::string_view value);
  static bool Erase(std::string_view key);
  // Forgets the in-memory copy; the next access reads the files of the
  // current data folder again.
  static void Reload();
};

}  // namespace engine
