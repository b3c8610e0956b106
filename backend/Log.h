// Plain-text log of the back end: standard error (optional) and <dataDir>/backend.log.
// Callers never pass secrets (mnemonic words, tokens, private keys) to it.
#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace backend {

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  bool Open(const std::filesystem::path& file, bool toStderr);
  void Close();
  void Info(const std::string& line);

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool toStderr_ = true;
};

}  // namespace backend
