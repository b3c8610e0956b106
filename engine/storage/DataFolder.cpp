/*
 * Holds the process's choice of data folder and guards the folder with flock on a lock file inside
 * it. LockForRun creates the folder if needed and keeps the lock until Unlock; a WriteLock takes
 * it for its own scope, or merely counts itself when this process already holds it. The path, both
 * descriptors and the depth live in one static state, which starts with the default path on first
 * use. WriteFileAtomically stands apart: it takes no lock and replaces a file through a temporary
 * one.
 */
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace fs = std::filesystem;

namespace {
struct FolderState {
  fs::path path;
  DataFolder::Origin origin = DataFolder::Origin::None;
  bool initialised = false;
  // The lock held for the run, and the one held for writes meanwhile.
  int runFd = -1;
  // The folder runFd belongs to. Set can change path while the lock is held, so the two are
  // compared before the lock is relied on.
  fs::path runPath;
  int writeFd = -1;
  int writeDepth = 0;
};
FolderState& F() {
  static FolderState s;
  if (!s.initialised) {
    s.initialised = true;
    s.path = DataFolder::DefaultPath(&s.origin);
  }
  return s;
}
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// What the user can set to choose another folder.
std::string Hint(DataFolder::Origin origin) {
  switch (origin) {
    case DataFolder::Origin::Option: return "pass --data-dir a folder you can write";
    case DataFolder::Origin::XdgDataHome: return "set XDG_DATA_HOME to a folder you can write, or pass --data-dir DIR";
    default: return "set XDG_DATA_HOME (or HOME) to a folder you can write, or pass --data-dir DIR";
  }
}

fs::path LockFile() { return F().path / DataFolder::kLockFileName; }

// The process id written into the lock file by its holder, for messages.
std::string Holder(int fd) {
  char buf[32] = {};
  ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string pid;
  // Stops at the first byte that is not a digit: "1234\n" gives "1234". A failed read gives n = -1
  // and an empty text.
  for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) pid += buf[i];
  return pid.empty() ? "" : " (process " + pid + ")";
}

// Writes this process's id into the lock file it holds; Holder reads it.
void MarkHolder(int fd) {
  std::string pid = std::to_string(::getpid()) + "\n";
  // Emptying the file first keeps digits of a longer old id from trailing the new one. Failure is
  // ignored, as the id serves messages only.
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

// Lets go of a lock, leaving no process id behind.
void Release(int fd) {
  if (fd < 0) return;
  (void)!::ftruncate(fd, 0);
  ::close(fd);  // closing lets go of the lock
}

// Opens the lock file and takes the lock, waiting up to `waitMs` for a
// holder that lets go. The descriptor, or -1 with `inUse` telling why.
int TakeLock(int waitMs, bool& inUse, std::string& error) {
  inUse = false;
  fs::path file = LockFile();
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot use the data folder " + F().path.string() + ": " + Errno(("open " + file.string()).c_str()) +
            "; " + Hint(F().origin);
    return -1;
  }
  // The first try comes before any sleep, and one more is made when the time is up: 500 ms gives
  // 51 tries, 10 ms apart.
  for (int waited = 0;; waited += 10) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      MarkHolder(fd);
      return fd;
    }
    // EWOULDBLOCK means another holder and EINTR a signal; both are worth another try, while other
    // errors will not pass by waiting.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error = "cannot lock the data folder " + F().path.string() + ": " + Errno("flock");
      ::close(fd);
      return -1;
    }
    if (waited >= waitMs) break;
    ::usleep(10 * 1000);
  }
  inUse = true;
  // The holder's id is read through this descriptor, so the message is built before the close.
  error = "the data folder " + F().path.string() + " is in use by another program" + Holder(fd);
  ::close(fd);
  return -1;
}
}  // namespace

fs::path DataFolder::DefaultPath(Origin* origin) {
  if (origin) *origin = Origin::None;
  // XDG_DATA_HOME counts only when absolute (relative values are to be ignored).
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    if (origin) *origin = Origin::XdgDataHome;
    return fs::path(x) / "tolvan-run";
  }
  if (const char* h = std::getenv("HOME"); h && *h) {
    if (origin) *origin = Origin::Home;
    return fs::path(h) / ".local/share/tolvan-run";
  }
  // An empty path means no folder could be chosen; Ensure turns it into an error.
  return {};
}

void DataFolder::Set(fs::path path) {
  F().path = std::move(path);
  F().origin = Origin::Option;
}
void DataFolder::UseDefault() { F().path = DefaultPath(&F().origin); }
const fs::path& DataFolder::Get() { return F().path; }
DataFolder::Origin DataFolder::GetOrigin() { return F().origin; }

bool DataFolder::Ensure(std::string* error) {
  const fs::path& p = F().path;
  if (p.empty()) {
    if (error) *error = "no data folder: neither XDG_DATA_HOME nor HOME is set; " + Hint(Origin::None);
    return false;
  }
  std::error_code ec;
  if (fs::is_directory(p, ec)) return true;
  std::string reason;
  // The link itself is looked at, not its target, so a dangling link counts as existing and is
  // reported instead of being created over.
  if (fs::exists(fs::symlink_status(p, ec))) {
    reason = "it exists and is not a folder";
  } else {
    // "/a/b/" has no file name part, so its parent path "/a/b" is the folder to make. Only this
    // last folder gets mode 0700 here; its parents get the default rights.
    fs::path target = p.has_filename() ? p : p.parent_path();
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) reason = ec.message();
    else if (::mkdir(target.c_str(), 0700) != 0 && errno != EEXIST) reason = std::strerror(errno);
    else if (!fs::is_directory(p, ec)) reason = "it is not a folder";
  }
  if (reason.empty()) return true;
  if (error) *error = "cannot create the data folder " + p.string() + " (" + reason + "); " + Hint(F().origin);
  return false;
}

DataFolder::LockResult DataFolder::LockForRun(std::string* error) {
  FolderState& s = F();
  // A repeated call for the same folder keeps the lock. After a change of path the old folder's
  // lock is let go before the new one is tried.
  if (s.runFd >= 0 && s.runPath == s.path) return LockResult::Locked;
  Unlock();
  std::string why;
  if (!Ensure(&why)) {
    if (error) *error = why;
    return LockResult::Failed;
  }
  bool inUse = false;
  // A tool's write holds the lock for milliseconds; wait that out.
  int fd = TakeLock(500, inUse, why);
  if (fd < 0) {
    if (error) *error = inUse ? why + "; close it, or pass --data-dir DIR to use a separate folder" : why;
    return inUse ? LockResult::InUse : LockResult::Failed;
  }
  s.runFd = fd;
  s.runPath = s.path;
  return LockResult::Locked;
}

void DataFolder::Unlock() {
  FolderState& s = F();
  Release(s.runFd);
  s.runFd = -1;
  s.runPath.clear();
}

bool DataFolder::LockedForRun() { return F().runFd >= 0 && F().runPath == F().path; }

DataFolder::WriteLock::WriteLock() {
  FolderState& s = F();
  // An flock lock belongs to the open file, so opening the lock file again would make this process
  // wait for itself. Nested locks only raise the depth.
  if (LockedForRun() || s.writeDepth > 0) {
    ++s.writeDepth;
    held_ = true;
    return;
  }
  if (!Ensure(&error_)) return;
  bool inUse = false;
  int fd = TakeLock(250, inUse, error_);
  if (fd < 0) return;
  s.writeFd = fd;
  s.writeDepth = 1;
  held_ = true;
}

DataFolder::WriteLock::~WriteLock() {
  if (!held_) return;
  FolderState& s = F();
  // Under the run lock writeFd stays -1, so the last WriteLock to go leaves that lock in place.
  if (--s.writeDepth == 0 && s.writeFd >= 0) {
    Release(s.writeFd);
    s.writeFd = -1;
  }
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents, unsigned mode,
                         std::string* error) {
  // The temporary file lies beside the target, as rename cannot cross file systems.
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
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (::fsync(fd) != 0) {
    if (error) *error = Errno("fsync");
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  // The rename swaps the file in one step: a reader opens either the old contents or the new, and
  // on failure the old file remains.
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    if (error) *error = Errno(("rename to " + file.string()).c_str());
    ::unlink(tmp.c_str());
    return false;
  }
  std::filesystem::path dir = file.parent_path();
  // Syncing the folder makes the rename itself last through a crash. The new file is already in
  // place, so a failure here is not reported.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace engine
