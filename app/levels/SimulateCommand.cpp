#include "app/levels/SimulateCommand.h"

#include <string>
#include <vector>

#include "app/levels/LevelJson.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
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

int RunSimulate(const LevelsOptions& options, std::FILE* out, std::FILE* err) {
  std::string error;
  engine::HeadlessPlatform platform;
  if (!platform.Init(&error) || !LevelSession::Prepare(&error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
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

  const unsigned long long seed = options.seed.value_or(1);
  const GameData fresh = User::Instance()->Data();
  std::vector<int> levels = options.all ? NormalSequence() : std::vector<int>{*options.level};
  LevelRunner runner(platform);
  int wins = 0, played = 0, rc = 0;
  for (int id : levels) {
    // Every level starts from the same save record and seed, so each line
    // can be played again alone with --level.
    User::Instance()->Data() = fresh;
    engine::Random::InitState(seed);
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
  if (options.all) {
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
