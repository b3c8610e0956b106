#include "backend/Log.h"

#include <chrono>
#include <ctime>

#include <sys/stat.h>

namespace backend {

Log::~Log() { Close(); }

bool Log::Open(const std::filesystem::path& file, bool toStderr) {
  std::lock_guard<std::mutex> lock(mutex_);
  toStderr_ = toStderr;
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "a");
  if (file_) ::chmod(file.c_str(), 0600);
  return file_ != nullptr;
}

void Log::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Log::Info(const std::string& line) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string text = std::string(stamp) + " tolvan-backend: " + line + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (toStderr_) std::fputs(text.c_str(), stderr);
  if (file_) {
    std::fputs(text.c_str(), file_);
    std::fflush(file_);
  }
}

}  // namespace backend
