#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
std::filesystem::path& Current() {
  static std::filesystem::path p = DataFolder::DefaultPath();
  return p;
}
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

std::filesystem::path DataFolder::DefaultPath() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tolvan-run";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/tolvan-run";
  return std::filesystem::current_path() / "tolvan-run-data";
}

void DataFolder::Set(std::filesystem::path path) { Current() = std::move(path); }
const std::filesystem::path& DataFolder::Get() { return Current(); }

bool DataFolder::Ensure(std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(Current(), ec);
  if (ec) {
    if (error) *error = "cannot create " + Current().string() + ": " + ec.message();
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, unsigned mode,
                         std::string* error) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    if (error) *error = Errno(("open " + tmp.string()).c_str());
    return false;
  }
  ::fchmod(fd, mode);  // an old temporary file may have had other rights
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = Errno("write");
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    if (error) *error = Errno("fsync");
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    if (error) *error = Errno(("rename to " + file.string()).c_str());
    ::unlink(tmp.c_str());
    return false;
  }
  std::filesystem::path dir = file.parent_path();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace engine
