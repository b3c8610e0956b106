#include "app/levels/SimulateCommand.h"

#include <string>
#include <vector>

#include "app/levels/LevelJson.h"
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
  int maxLevel = 0;
  for (const LevelTable& row : TableDataMgr::Instance()->GetValues<LevelTable>())
    if (row.LevelType == 1 || row.LevelType == 2) maxLevel = std::max(maxLevel, row.ID);
  std::vector<int> ids;
  for (int id = 1; id <= maxLevel; ++id) ids.push_back(id);
  return ids;
}

}  // namespace

int RunSimulate(const LevelsOptions& options, const engine::AppSettings& settings, std::FILE* out, std::FILE* err) {
  std::string error;
  std::vector<engine::InputEvent> script;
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
  const std::vector<int> levels = options.all              ? NormalSequence()
                                  : !options.levels.empty() ? options.levels
                                                            : std::vector<int>{*options.level};
  const unsigned long long seed = options.seed.value_or(1);
  int wins = 0, played = 0, rc = 0;
  for (size_t k = 0; k < levels.size(); ++k) {
    const int id = levels[k];
    if (k > 0) {
      // A fresh engine for every level: nothing of the previous run (pooled
      // copies, contacts, timers) can change this one.
      engine::Application::Shutdown();
      if (!engine::Application::Initialise(settings, &error) || !LevelSession::Prepare(&error)) {
        std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
        return 1;
      }
    }
    engine::HeadlessPlatform platform;
    if (!platform.Init(&error)) {
      std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
      return 1;
    }
    engine::Random::InitState(seed);
    LevelRunner runner(platform);
    if (!runner.Load(id, options.endGroup, &error)) {
      std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
      rc = 1;
      continue;
    }
    runner.SetScript(script);
    AutoPilot pilot(platform);
    LevelRunResult result = runner.Play(options.autoplay ? &pilot : nullptr);
    if (!result.finished) {
      std::fprintf(err, "tolvan-levels: level %d did not reach a result in %ld frames\n", id, result.frames);
      rc = 1;
    }
    ++played;
    wins += result.win ? 1 : 0;
    std::fprintf(out, "%s\n", ResultJson(result).dump().c_str());
    std::fflush(out);
  }
  if (options.all || !options.levels.empty()) {
    double rate = played ? static_cast<double>(wins) / played : 0.0;
    Json total = {{"levels", played}, {"wins", wins}, {"win_rate", Rounded(rate, 4)}};
    std::fprintf(out, "%s\n", total.dump().c_str());
    if (options.expectWinRate && rate < *options.expectWinRate) {
      std::fprintf(err, "tolvan-levels: win rate %.4f is below %.4f\n", rate, *options.expectWinRate);
      rc = 1;
    }
  }
  return rc;
}
