#pragma once
// A private X server for window tests: Xvfb picks a free display itself
// (-displayfd), so tests running in parallel never collide. Stopped (and
// waited for) when the object goes away, and told to end if the test
// process dies first (a crash must not leave servers behind).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>


namespace tolvan::test {

class XvfbServer {
 public:
  ~XvfbServer() { Stop(); }

  static std::string FindProgram() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
      size_t end = dirs.find(':', start);
      std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
      std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / "Xvfb";
      if (::access(p.c_str(), X_OK) == 0) return p.string();
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return {};
  }

  // False with the reason when Xvfb is missing or did not come up.
  bool Start(std::string* why) {
    std::string program = FindProgram();
    if (program.empty()) {
      *why = "Xvfb is not installed (scripts/setup installs the xvfb package)";
      return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
      *why = "pipe failed";
      return false;
    }
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {program, "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
      ::close(fds[0]);
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      pid_ = -1;
      *why = "Xvfb could not be started";
      return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0) {
      char c;
      if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      *why = "Xvfb did not report a display";
      Stop();
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The one server of a test suite (made in SetUpTestSuite), or none with the
// reason in `why`.
inline XvfbServer* StartSuiteServer(std::string* why) {
  auto* server = new XvfbServer();
  if (server->Start(why)) return server;
  delete server;
  return nullptr;
}

// Points the windows this process opens at the server, drawn by Mesa's
// software renderer.
inline void UseServer(const XvfbServer& server) {
  ::setenv("DISPLAY", server.display().c_str(), 1);
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
}

}  // namespace tolvan::test
