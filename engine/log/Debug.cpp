/*
 * Sends each log line to standard error, an optional append-mode file and the registered
 * listeners. The level helpers funnel into Write, which works from one shared LogState. LogCapture
 * is itself a listener, registered for as long as the object lives, so it gathers whatever is
 * logged in between.
 */
#include "engine/log/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace engine {

namespace {
struct LogState {
  LogLevel console = LogLevel::Log;
  std::unique_ptr<std::ofstream> file;
  std::map<int, Debug::Listener> listeners;
  int nextId = 1;
};
// Built on first use, so logging also works from the constructors of other static objects.
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    default: return "";
  }
}
}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (level >= s.console) {
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file && *s.file) {
    *s.file << Prefix(level) << text << '\n';
    // Flushed per line so that lines already written survive a crash of the process.
    s.file->flush();
  }
  if (!s.listeners.empty()) {
    // Copy so a listener may remove itself.
    auto listeners = s.listeners;
    for (auto& [id, l] : listeners) l(level, text);
  }
}

void Debug::SetConsoleLevel(LogLevel level) { State().console = level; }

// Matching is case-sensitive; an unknown name returns false and leaves out unchanged.
bool Debug::ParseLevel(std::string_view name, LogLevel& out) {
  if (name == "log" || name == "info") out = LogLevel::Log;
  else if (name == "warning") out = LogLevel::Warning;
  else if (name == "error") out = LogLevel::Error;
  else if (name == "none") out = LogLevel::None;
  else return false;
  return true;
}

void Debug::SetLogFile(const std::filesystem::path& path) {
  LogState& s = State();
  // The old file is closed first, so if the new one cannot be opened, file logging stays off.
  s.file.reset();
  if (path.empty()) return;
  // The log is the player's own: made 0600, and an older one is narrowed to it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  // The descriptor above only settles the mode; the stream opens the path again, appending so
  // earlier lines are kept.
  auto f = std::make_unique<std::ofstream>(path, std::ios::app);
  if (*f) s.file = std::move(f);
}

int Debug::AddListener(Listener listener) {
  LogState& s = State();
  int id = s.nextId++;
  s.listeners[id] = std::move(listener);
  return id;
}

void Debug::RemoveListener(int id) { State().listeners.erase(id); }

LogCapture::LogCapture() {
  // The lambda holds this, so the destructor must unregister it before lines_ goes away.
  id_ = Debug::AddListener([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Debug::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts matching lines, not occurrences; an empty fragment matches every line.
int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
