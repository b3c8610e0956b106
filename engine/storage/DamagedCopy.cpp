/*
 * Both public functions name a copy by the UTC second and a counter, and let the file system
 * decide whether the name is free. FirstFreeName hands one candidate after another to the caller's
 * make step until it succeeds or fails with something other than EEXIST. After a success
 * DropOldCopies lists the folder again and removes the oldest copies. Nothing is remembered
 * between calls; the file names are the only record.
 */
#include "engine/storage/DamagedCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <tuple>
#include <vector>

#include "engine/log/Debug.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = ".corrupt-";

// The fields have fixed width and run from year to second, so comparing stamps as text orders them
// by time.
std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

fs::path CopyName(const fs::path& file, const std::string& stamp, long n) {
  fs::path p = file;
  p += std::string(kTag) + stamp + "-" + std::to_string(n);
  return p;
}

struct Copy {
  std::string stamp;
  long n;
  fs::path path;
};

// The damaged copies of `file` that exist, oldest first.
std::vector<Copy> ListCopies(const fs::path& file) {
  const std::string prefix = file.filename().string() + std::string(kTag);
  std::vector<Copy> copies;
  std::error_code ec;
  // A bare file name has no parent path, and its copies lie in the current folder.
  fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string_view rest = std::string_view(name).substr(prefix.size());
    // Splits at the last dash: "20261224T153412Z-12" gives that stamp and n = 12.
    size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos) continue;
    long n = 0;
    auto r = std::from_chars(rest.data() + dash + 1, rest.data() + rest.size(), n);
    // The counter must reach the end of the name, so one ending in "-1.bak" is not taken for a
    // copy.
    if (r.ec != std::errc() || r.ptr != rest.data() + rest.size()) continue;
    copies.push_back({std::string(rest.substr(0, dash)), n, it->path()});
  }
  // n is compared as a number, so copy 10 sorts after copy 9.
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return std::tie(a.stamp, a.n) < std::tie(b.stamp, b.n); });
  return copies;
}

// Tries names with counters after the highest one of this second until
// `make` creates one (so names sort by age even after old copies went);
// `make` returns 0, or an errno (EEXIST means: taken, try the next).
template <class Make>
std::optional<fs::path> FirstFreeName(const fs::path& file, Make make, std::string* error) {
  const std::string stamp = UtcStamp();
  long highest = 0;
  for (const auto& c : ListCopies(file))
    if (c.stamp == stamp) highest = std::max(highest, c.n);
  // With copies 1 and 3 present the first try is 4; the gap at 2 stays empty, as a new copy there
  // would look older than 3.
  for (long n = highest + 1; n < highest + 10000; ++n) {
    fs::path candidate = CopyName(file, stamp, n);
    int rc = make(candidate);
    if (rc == 0) return candidate;
    if (rc != EEXIST) {
      if (error) *error = candidate.filename().string() + ": " + std::strerror(rc);
      return std::nullopt;
    }
  }
  if (error) *error = "no free name for a damaged copy of " + file.filename().string();
  return std::nullopt;
}

// Removes the oldest damaged copies of `file` beyond the limit.
void DropOldCopies(const fs::path& file) {
  std::vector<Copy> copies = ListCopies(file);
  std::error_code ec;
  // With 7 copies and a limit of 5, i = 0 and 1 pass the test and the two oldest go.
  for (size_t i = 0; i + kMaxDamagedCopies < copies.size(); ++i) {
    if (fs::remove(copies[i].path, ec))
      Debug::LogWarning("removed the oldest damaged copy " + copies[i].path.filename().string() + " (" +
                        std::to_string(kMaxDamagedCopies) + " newer ones are kept)");
  }
}

}  // namespace

std::optional<fs::path> MoveAsideAsDamaged(const fs::path& file, std::string* error) {
  auto made = FirstFreeName(
      file,
      [&](const fs::path& to) {
        // Never replaces an existing copy.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
        // Other errors, EEXIST among them, go back to FirstFreeName. The link below also fails
        // with EEXIST on a taken name, so the fallback does not overwrite either.
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the no-replace rename: link, then unlink.
        if (::link(file.c_str(), to.c_str()) != 0) return errno;
        ::unlink(file.c_str());
        return 0;
      },
      error);
  if (made) DropOldCopies(file);
  return made;
}

std::optional<fs::path> WriteDamagedCopy(const fs::path& file, std::string_view contents, std::string* error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  auto made = FirstFreeName(
      file,
      [&](const fs::path& to) {
        // O_EXCL makes open fail with EEXIST when the name is taken, which moves the search to the
        // next counter.
        int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        size_t done = 0;
        while (done < contents.size()) {
          ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
          if (n < 0 && errno == EINTR) continue;
          // A write that makes no progress counts as an I/O error; otherwise the loop could spin
          // forever.
          if (n <= 0) {
            int e = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(to.c_str());
            // EEXIST would tell FirstFreeName to try another name, so a failed write must not
            // report it.
            return e == EEXIST ? EIO : e;
          }
          done += static_cast<size_t>(n);
        }
        int rc = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (rc != 0) ::unlink(to.c_str());
        return rc == EEXIST ? EIO : rc;
      },
      error);
  if (made) DropOldCopies(file);
  return made;
}

}  // namespace engine
