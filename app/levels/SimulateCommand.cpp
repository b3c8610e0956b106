/*
 * Plays levels to their result and reports each run as a JSON line, followed by win rates per
 * level and in total when several runs were asked for. The options become a list of tasks, one per
 * level and seed; the play function runs a single task, and RunSimulations carries them out on the
 * requested number of jobs. The outcomes are then read in task order to print lines, build the
 * summaries and set the exit status. Both the summaries and the seeds printed depend on that
 * order.
 */
#include "app/levels/SimulateCommand.h"

#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "app/levels/LevelJson.h"
#include "game/LevelTools/SimulationChart.h"
#include "game/LevelTools/SimulationPool.h"
#include "core/TableDataMgr.h"
#include "engine/assets/Resources.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/random/Random.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "game/LevelTools/LevelSession.h"

using engine::Json;

namespace {

// The ids of the normal sequence: 1 up to the highest id of type 1 or 2.
std::vector<int> NormalSequence() {
  // The highest matching id sets the end and the list has no gaps: if the matching rows are 1, 2
  // and 5, the result is 1 to 5, including 3 and 4 whatever their rows say. With no matching row
  // the list is empty.
  int maxLevel = 0;
  for (const LevelTable& row : TableDataMgr::Instance()->GetValues<LevelTable>())
    if (row.LevelType == 1 || row.LevelType == 2) maxLevel = std::max(maxLevel, row.ID);
  std::vector<int> ids;
  for (int id = 1; id <= maxLevel; ++id) ids.push_back(id);
  return ids;
}

// "done/total" on one line of a terminal, redrawn at most five times a second.
class Progress {
 public:
  // Stays silent for a single run, and when err is not a terminal, where the redrawn lines would
  // pile up in a log.
  Progress(std::FILE* err, size_t total)
      : m_err(err), m_total(total), m_on(total > 1 && isatty(fileno(err))), m_start(Clock::now()) {}
  void Update(size_t done) {
    if (!m_on) return;
    auto now = Clock::now();
    // The last update skips the time limit, so the final count is drawn.
    if (done < m_total && now - m_last < std::chrono::milliseconds(200)) return;
    m_last = now;
    double seconds = std::chrono::duration<double>(now - m_start).count();
    std::fprintf(m_err, "\rsimulate: %zu of %zu runs, %.1f s", done, m_total, seconds);
    std::fflush(m_err);
  }
  void Finish() {
    // Returns to the start of the line and erases it, so the next message does not land on the
    // remains of the counter.
    if (m_on) std::fprintf(m_err, "\r\033[K");
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::FILE* m_err;
  size_t m_total;
  bool m_on;
  Clock::time_point m_start, m_last{};
};

}  // namespace

int RunSimulate(const LevelsOptions& options, const engine::AppSettings& settings, std::FILE* out, std::FILE* err) {
  std::string error;
  std::vector<engine::InputEvent> script;
  // The script is read before the session is prepared, so a bad file is reported early. With
  // --autoplay it stays empty.
  if (!options.inputFile.empty()) {
    auto text = engine::Assets::ReadFile(options.inputFile);
    if (!text) {
      std::fprintf(err, "tolvan-levels: cannot read input script %s\n", options.inputFile.c_str());
      return 1;
    }
    if (!engine::ParseInputScript(*text, script, &error)) {
      std::fprintf(err, "tolvan-levels: %s: %s\n", options.inputFile.c_str(), error.c_str());
      return 1;
    }
  }
  if (!LevelSession::Prepare(&error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  // The parser made sure that exactly one of the three choices was given, so the last branch has a
  // level to dereference.
  const std::vector<int> levels = options.all              ? NormalSequence()
                                  : !options.levels.empty() ? options.levels
                                                            : std::vector<int>{*options.level};
  // Copied out before the runs, which may shut the engine down and start it again.
  std::map<int, int> typeOf;
  for (const LevelTable& row : TableDataMgr::Instance()->GetValues<LevelTable>()) typeOf[row.ID] = row.LevelType;

  // Seeds S, S+1, ... for every level.
  const unsigned long long firstSeed = options.seed.value_or(1);
  const int seeds = options.seeds.value_or(1);
  std::vector<SimulationTask> tasks;
  // All seeds of a level stand together. Levels 3 and 4 with two seeds from 10 give (3,10),
  // (3,11), (4,10), (4,11), and the summaries below rely on this grouping.
  for (int id : levels)
    for (int s = 0; s < seeds; ++s) tasks.push_back({id, firstSeed + static_cast<unsigned long long>(s)});

  // A run in a fresh engine, except the very first of this process, which
  // gets the engine the program started with (a worker is a copy of it).
  // The restart keeps the loaded assets and templates: runs only copy them,
  // so each is read and built once per process.
  bool engineFresh = true;
  // Failures come back inside the outcome. One that stops the run before it is played leaves ok
  // false; a later one keeps ok true, so the result still counts. The function captures locals by
  // reference and must not outlive this call.
  SimulationRun play = [&](const SimulationTask& task) {
    SimulationOutcome o;
    o.result.level = task.level;
    std::string why;
    if (!engineFresh) {
      engine::Application::Shutdown(/*keepAssets=*/true);
      if (!engine::Application::Initialise(settings, &why) || !LevelSession::Prepare(&why)) {
        o.error = why;
        return o;
      }
    }
    // Cleared before the run starts, so a run that fails halfway also makes the next one restart
    // the engine.
    engineFresh = false;
    engine::HeadlessPlatform platform;
    if (!platform.Init(&why)) {
      o.error = why;
      return o;
    }
    // Seeded after the restart and the platform start, so numbers drawn by either cannot shift the
    // sequence the level is built from.
    engine::Random::InitState(task.seed);
    LevelRunner runner(platform);
    std::string trace;
    // The trace gathers in memory during the run and is written to its file in one go afterwards.
    if (!options.traceDir.empty()) runner.SetTrace(&trace);
    if (!runner.Load(task.level, options.endGroup, &why)) {
      o.error = why;
      return o;
    }
    runner.SetScript(script);
    AutoPilot pilot(platform);
    // Without a pilot the input script alone steers.
    o.result = runner.Play(options.autoplay ? &pilot : nullptr);
    o.ok = true;
    if (!options.traceDir.empty()) {
      const std::string file = options.traceDir + "/level-" + std::to_string(task.level) + "-seed-" +
                               std::to_string(task.seed) + ".txt";
      std::FILE* f = std::fopen(file.c_str(), "wb");
      // A file that could not be opened skips the write. fclose is checked as well, because
      // buffered data may reach the disk only then and fail there.
      bool written = f && std::fwrite(trace.data(), 1, trace.size(), f) == trace.size();
      if (f && std::fclose(f) != 0) written = false;
      if (!written) {
        o.error = "cannot write " + file;
        return o;
      }
    }
    if (o.result.fellOffAt) {
      // A fault of the game, not of the tool: the run counts as lost.
      char where[160];
      std::snprintf(where, sizeof where,
                    "level %d, seed %llu: the squad fell off the track at z %.1f; the game never ends such a run, "
                    "counted as lost",
                    task.level, task.seed, *o.result.fellOffAt);
      o.warning = where;
    } else if (!o.result.finished)
      o.error = "level " + std::to_string(task.level) + " did not reach a result in " +
                std::to_string(o.result.frames) + " frames";
    return o;
  };

  Progress progress(err, tasks.size());
  std::vector<SimulationOutcome> outcomes =
      RunSimulations(tasks, options.jobs.value_or(1), play, [&](size_t done) { progress.Update(done); });
  // Must come before the loop below, which prints to the same terminal.
  progress.Finish();

  int rc = 0, wins = 0, played = 0;
  std::vector<LevelSummary> summaries;
  // outcomes[k] is the outcome of tasks[k], from which the level and seed are taken.
  for (size_t k = 0; k < outcomes.size(); ++k) {
    const SimulationOutcome& o = outcomes[k];
    if (!o.error.empty()) {
      std::fprintf(err, "tolvan-levels: %s\n", o.error.c_str());
      rc = 1;
    }
    if (!o.warning.empty()) std::fprintf(err, "tolvan-levels: warning: %s\n", o.warning.c_str());
    // A run that never got to play lowers no win rate; it shows in the message and the exit
    // status.
    if (!o.ok) continue;
    ++played;
    wins += o.result.win ? 1 : 0;
    Json line = ResultJson(o.result);
    if (options.seeds) line["seed"] = tasks[k].seed;
    std::fprintf(out, "%s\n", line.dump().c_str());
    // Starts a new summary whenever the level differs from the previous run's. "--levels 3,3"
    // therefore shares one summary, while "--levels 3,4,3" makes three.
    if (summaries.empty() || summaries.back().level != tasks[k].level) {
      LevelSummary s;
      s.level = tasks[k].level;
      // A level without a table row gets type 0.
      s.type = typeOf.count(s.level) ? typeOf[s.level] : 0;
      summaries.push_back(s);
    }
    ++summaries.back().runs;
    summaries.back().wins += o.result.win ? 1 : 0;
  }
  for (LevelSummary& s : summaries) {
    s.winRate = s.runs ? static_cast<double>(s.wins) / s.runs : 0.0;
    WinRateInterval(s.wins, s.runs, s.low, s.high);
  }
  if (options.seeds) {
    // The win rate of each level over its seeds, with its 95% interval.
    for (const LevelSummary& s : summaries) {
      Json j = {{"level", s.level},          {"runs", s.runs},
                {"wins", s.wins},            {"win_rate", Rounded(s.winRate, 4)},
                {"win_rate_low", Rounded(s.low, 4)}, {"win_rate_high", Rounded(s.high, 4)}};
      std::fprintf(out, "%s\n", j.dump().c_str());
    }
  }
  // A single level without --seeds prints just its own line.
  if (options.all || !options.levels.empty() || options.seeds) {
    // Failed runs are not in the divisor: 3 wins in 4 played runs give 0.75. If nothing was played
    // the rate is 0, which misses any expectation above 0.
    double rate = played ? static_cast<double>(wins) / played : 0.0;
    Json total = {{"levels", static_cast<int>(summaries.size())}, {"wins", wins}, {"win_rate", Rounded(rate, 4)}};
    if (options.seeds) total["runs"] = played;
    std::fprintf(out, "%s\n", total.dump().c_str());
    // Compares the unrounded rate, and a rate equal to the expected one passes.
    if (options.expectWinRate && rate < *options.expectWinRate) {
      std::fprintf(err, "tolvan-levels: win rate %.4f is below %.4f\n", rate, *options.expectWinRate);
      rc = 1;
    }
  }
  std::fflush(out);
  // Comes after the results are printed and flushed, so a chart that cannot be written costs the
  // exit status but no output lines.
  if (!options.chartFile.empty() && !WriteSimulationChart(options.chartFile, summaries, outcomes, &error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    rc = 1;
  }
  return rc;
}
