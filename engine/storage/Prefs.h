#pragma once
// Stored settings: a persistent string and integer key-value store, kept in
// memory and written to prefs.json in the data folder by Save(). A key holds
// either a string or an integer; reading it as the other kind (or an
// integer too large for GetInt) gives the default.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
 public:
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the file atomically under the data folder's lock; on failure
  // (another program holds the folder, the disk refuses) logs an error,
  // keeps the old file and returns false.
  static bool Save();

  // Reads prefs.json of the current data folder (called at start-up and by
  // tests after changing the folder). A file that is not readable text is
  // kept aside as a damaged copy (engine/storage/DamagedCopy.h) and the
  // store starts empty; one that holds values of another kind (lists,
  // objects, fractions, booleans) is kept aside whole and its readable
  // values are loaded. When the file cannot be moved aside, Save refuses
  // for the rest of the run rather than overwrite it.
  static void Reload();
  static std::filesystem::path FilePath();

 private:
  using Value = std::variant<std::string, std::int64_t>;
  static std::map<std::string, Value, std::less<>>& Store();
};

}  // namespace engine
