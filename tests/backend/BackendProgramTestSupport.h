// The program tolvan-backend run by a test: started with its arguments, its standard output
// read for the "listening" line, killed and waited for.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace backend_test {

struct Program {
  pid_t pid = -1;
  int out = -1;  // its standard output
  int port = 0;

  // Starts tolvan-backend with `args`; waits for the "listening" line when `serve`.
  bool Start(const std::vector<std::string>& args, bool serve = true) {
    // Everything the child needs is made before fork(): only async-signal-safe calls after it.
    std::string exe = TOLVAN_BACKEND_EXE;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.push_back(exe.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::close(fds[0]);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
    if (!serve) return true;
    std::string line = ReadLine();
    auto at = line.rfind(" port ");
    if (at == std::string::npos) return false;
    port = std::stoi(line.substr(at + 6));
    return port > 0;
  }
  std::string ReadLine() {
    std::string line;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  std::string ReadAll() {
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(out, buf, sizeof buf)) > 0) all.append(buf, static_cast<std::size_t>(n));
    return all;
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out >= 0) ::close(out);
    out = -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill(int sig) { ::kill(pid, sig); }
  ~Program() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      Wait();
    }
  }
};

}  // namespace backend_test
