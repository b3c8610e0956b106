#include "game/LevelTools/SimulationPool.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/json/Json.h"
#include "game/LevelTools/RunResultJson.h"

using engine::Json;

std::string OutcomeToLine(const SimulationOutcome& o) {
  Json j = Json::object();
  j["ok"] = o.ok;
  j["error"] = o.error;
  j["warning"] = o.warning;
  j["result"] = ResultJson(o.result);
  j["trackLength"] = o.result.trackLength;
  Json profile = Json::array();
  for (const SquadSample& s : o.result.profile) profile.push_back(Json::array({s.z, s.members}));
  j["profile"] = std::move(profile);
  return j.dump();
}

bool OutcomeFromLine(const std::string& line, SimulationOutcome& o) {
  auto parsed = engine::TryParseJson(line);
  if (!parsed || !parsed->is_object()) return false;
  try {
    const Json& j = *parsed;
    o.ok = j.at("ok").get<bool>();
    o.error = j.at("error").get<std::string>();
    o.warning = j.at("warning").get<std::string>();
    const Json& r = j.at("result");
    LevelRunResult& res = o.result;
    res.level = r.at("level").get<int>();
    res.finished = o.ok;
    res.win = r.at("win").get<bool>();
    res.reward = r.at("reward").get<int>();
    res.diamonds = r.at("diamonds").get<int>();
    res.multiplier = r.at("multiplier").get<float>();
    res.membersAtFinish = r.at("members_at_finish").get<int>();
    res.endGroupID = r.at("endGroupID").get<int>();
    res.endIndex = r.at("endIndex").get<int>();
    res.frames = r.at("frames").get<long>();
    res.seconds = r.at("seconds").get<double>();
    if (r.contains("fell_off_at")) res.fellOffAt = r.at("fell_off_at").get<float>();
    res.trackLength = j.at("trackLength").get<float>();
    res.profile.clear();
    for (const Json& p : j.at("profile")) res.profile.push_back({p.at(0).get<float>(), p.at(1).get<int>()});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

namespace {

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;     // results from the worker
  int orders = -1; // task numbers to the worker
  int busy = 0;    // tasks sent and not yet reported
  std::string pending;  // text read but not yet a whole line
};

// Reads one line from fd (a task number); false at the end of the orders.
bool ReadOrder(int fd, size_t& k) {
  std::string line;
  char c;
  while (true) {
    ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') break;
    line += c;
  }
  return std::sscanf(line.c_str(), "%zu", &k) == 1;
}

}  // namespace

std::vector<SimulationOutcome> RunSimulations(const std::vector<SimulationTask>& tasks, int jobs,
                                              const SimulationRun& run,
                                              const std::function<void(size_t done)>& progress) {
  std::vector<SimulationOutcome> outcomes(tasks.size());
  size_t done = 0;
  if (jobs <= 1 || tasks.size() <= 1) {
    for (size_t k = 0; k < tasks.size(); ++k) {
      outcomes[k] = run(tasks[k]);
      if (progress) progress(++done);
    }
    return outcomes;
  }
  if (static_cast<size_t>(jobs) > tasks.size()) jobs = static_cast<int>(tasks.size());

  // Workers are handed tasks one or two at a time as they finish, so a
  // worker on a busy core takes fewer of them. They go out from the last
  // task back to the first: the later levels of a sequence are the longer
  // ones, and the short ones fill the end, when workers finish one by one.
  std::vector<bool> reported(tasks.size(), false);
  std::vector<Worker> workers;
  // A worker that stops closes its pipe: writing to it must fail, not end this process.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  std::fflush(nullptr);  // nothing buffered is written twice by the copies
  for (int w = 0; w < jobs; ++w) {
    int results[2], orders[2];
    if (pipe(results) != 0) break;
    if (pipe(orders) != 0) {
      close(results[0]);
      close(results[1]);
      break;
    }
    pid_t pid = fork();
    if (pid < 0) {
      for (int fd : {results[0], results[1], orders[0], orders[1]}) close(fd);
      break;
    }
    if (pid == 0) {
      close(results[0]);
      close(orders[1]);
      for (const Worker& other : workers) {
        close(other.fd);
        close(other.orders);
      }
      size_t k = 0;
      while (ReadOrder(orders[0], k)) {
        if (k >= tasks.size()) _exit(1);
        SimulationOutcome o = run(tasks[k]);
        if (!WriteAll(results[1], std::to_string(k) + " " + OutcomeToLine(o) + "\n")) _exit(1);
      }
      _exit(0);  // the copy leaves without running the parent's exit handlers
    }
    close(results[1]);
    close(orders[0]);
    Worker worker;
    worker.pid = pid;
    worker.fd = results[0];
    worker.orders = orders[1];
    workers.push_back(std::move(worker));
  }
  if (workers.empty()) return RunSimulations(tasks, 1, run, progress);  // no worker could be made: play here

  size_t handed = 0;  // tasks.size() - 1 - k for the k-th handed out
  auto hand = [&](Worker& w) {
    // A second task waits in a worker's queue (so that it never waits for
    // this process to be scheduled) only while there are more left than
    // workers: at the end, a task queued behind a long one would finish last.
    while (w.orders >= 0 && handed < tasks.size() &&
           (w.busy == 0 || (w.busy < 2 && tasks.size() - handed >= workers.size()))) {
      if (!WriteAll(w.orders, std::to_string(tasks.size() - 1 - handed) + "\n")) break;
      ++handed;
      ++w.busy;
    }
    if (handed >= tasks.size() && w.orders >= 0) {
      close(w.orders);  // no more work: the worker ends after its last task
      w.orders = -1;
    }
  };
  for (Worker& w : workers) hand(w);
  int open = static_cast<int>(workers.size());
  std::vector<pollfd> polls;
  char buffer[65536];
  while (open > 0) {
    polls.clear();
    for (const Worker& w : workers)
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (Worker& w : workers) {
      if (w.fd < 0) continue;
      bool ready = false;
      for (const pollfd& p : polls)
        if (p.fd == w.fd && (p.revents & (POLLIN | POLLHUP | POLLERR))) ready = true;
      if (!ready) continue;
      ssize_t n = read(w.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        if (w.orders >= 0) close(w.orders);
        w.orders = -1;
        --open;
        continue;
      }
      w.pending.append(buffer, static_cast<size_t>(n));
      size_t nl;
      while ((nl = w.pending.find('\n')) != std::string::npos) {
        std::string line = w.pending.substr(0, nl);
        w.pending.erase(0, nl + 1);
        size_t space = line.find(' ');
        size_t k = 0;
        if (space == std::string::npos || std::sscanf(line.c_str(), "%zu", &k) != 1 || k >= tasks.size()) continue;
        SimulationOutcome o;
        if (!OutcomeFromLine(line.substr(space + 1), o)) continue;
        outcomes[k] = std::move(o);
        reported[k] = true;
        --w.busy;
        if (progress) progress(++done);
      }
      hand(w);
    }
  }
  for (Worker& w : workers) {
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGPIPE, &before, nullptr);
  for (size_t k = 0; k < tasks.size(); ++k) {
    if (reported[k]) continue;
    if (k < tasks.size() - handed) {
      outcomes[k] = run(tasks[k]);  // never handed out: every worker stopped early
      if (progress) progress(++done);
      continue;
    }
    outcomes[k].ok = false;
    outcomes[k].error = "the worker playing level " + std::to_string(tasks[k].level) + " with seed " +
                        std::to_string(tasks[k].seed) + " stopped before reporting it";
    outcomes[k].result.level = tasks[k].level;
  }
  return outcomes;
}
