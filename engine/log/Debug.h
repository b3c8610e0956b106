#pragma once
// The game's log: UTF-8 lines to standard error and to log.txt in the data
// folder. Listeners see every line (the level tool collects them; tests
// assert on them). Secrets must never be passed here.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log = 0, Warning = 1, Error = 2, None = 3 };

class Debug {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are not printed to standard error (the file and
  // listeners still get them).
  static void SetConsoleLevel(LogLevel level);
  static bool ParseLevel(std::string_view name, LogLevel& out);
  // Appends to this file (made, or narrowed to, mode 0600); an empty path closes it.
  static void SetLogFile(const std::filesystem::path& path);
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

// Collects log lines while alive (for tests and tools).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<Line> lines_;
};

}  // namespace engine
