/*
 * Plays simulation tasks on forked worker processes and returns their outcomes in task order. A
 * worker sends each outcome through its own pipe as one line: the task's index, a space, then
 * JSON. The calling process polls the pipes, cuts the bytes into lines and stores each outcome at
 * its index, so order of arrival does not matter. Once the pipes are closed it reaps the workers
 * and fills the gaps: tasks of workers that never started are played here, tasks a started worker
 * left unreported become errors.
 */
#include "app/levels/SimulationPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/levels/LevelJson.h"
#include "engine/json/Json.h"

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

// Reads back the keys OutcomeToLine writes. A missing key or a wrong type throws and ends in
// false, with `o` perhaps half filled, so the caller parses into a scratch outcome.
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
    // Not carried as a key of its own: a run counts as finished exactly when it was ok.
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

// A pipe may take only part of the text per write, so this repeats from the first unsent byte; an
// interrupted call is simply tried again.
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
  int fd = -1;
  std::string pending;  // text read but not yet a whole line
};

}  // namespace

std::vector<SimulationOutcome> RunSimulations(const std::vector<SimulationTask>& tasks, int jobs,
                                              const SimulationRun& run,
                                              const std::function<void(size_t done)>& progress) {
  std::vector<SimulationOutcome> outcomes(tasks.size());
  size_t done = 0;
  // Zero or negative `jobs` also ends here, so the worker count and the modulo below are always
  // positive.
  if (jobs <= 1 || tasks.size() <= 1) {
    for (size_t k = 0; k < tasks.size(); ++k) {
      outcomes[k] = run(tasks[k]);
      if (progress) progress(++done);
    }
    return outcomes;
  }
  if (static_cast<size_t>(jobs) > tasks.size()) jobs = static_cast<int>(tasks.size());

  std::vector<bool> reported(tasks.size(), false);
  std::vector<Worker> workers(jobs);
  std::fflush(nullptr);  // nothing buffered is written twice by the copies
  for (int w = 0; w < jobs; ++w) {
    int fds[2];
    if (pipe(fds) != 0) {
      // Only the workers already started are kept. `jobs` stays as it was, because they deal
      // themselves tasks by it.
      workers.resize(w);
      break;
    }
    pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      workers.resize(w);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      for (const Worker& other : workers)
        if (other.fd >= 0) close(other.fd);
      // Tasks are dealt by stride, with no messages to the worker: of 7 tasks on 3 jobs, worker 1
      // plays 1 and 4.
      for (size_t k = static_cast<size_t>(w); k < tasks.size(); k += static_cast<size_t>(jobs)) {
        SimulationOutcome o = run(tasks[k]);
        if (!WriteAll(fds[1], std::to_string(k) + " " + OutcomeToLine(o) + "\n")) _exit(1);
      }
      close(fds[1]);
      _exit(0);  // the copy leaves without running the parent's exit handlers
    }
    // The parent must drop its write end, or the pipe would never report end of file and `open`
    // would never reach 0.
    close(fds[1]);
    workers[w].pid = pid;
    workers[w].fd = fds[0];
  }
  const int started = static_cast<int>(workers.size());
  if (started == 0) {
    // No worker could be made: play here.
    return RunSimulations(tasks, 1, run, progress);
  }
  // Tasks dealt to a worker that could not be made are played here at the end.
  int open = started;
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
      // End of file or a read error retires the worker. A half line left in `pending` is dropped,
      // so its task stays unreported.
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.pending.append(buffer, static_cast<size_t>(n));
      size_t nl;
      // One read can bring several lines or stop inside one; the rest waits in `pending` for the
      // next read.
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
        if (progress) progress(++done);
      }
    }
  }
  for (Worker& w : workers) {
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (size_t k = 0; k < tasks.size(); ++k) {
    if (reported[k]) continue;
    // The remainder names the worker a task was dealt to. With 4 jobs and 2 started, task 6
    // (remainder 2) is played here, while task 5 (remainder 1) was lost by a running worker.
    if (static_cast<int>(k % static_cast<size_t>(jobs)) >= started) {
      outcomes[k] = run(tasks[k]);  // its worker was never made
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
