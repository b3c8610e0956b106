/*
 * Builds one level without playing it and prints its track, with the log lines of the build, as
 * one JSON object. The session is prepared first; then the save record and the random seed are
 * set, and both must be in place before the level is loaded.
 */
#include "app/levels/AssembleCommand.h"

#include <string>

#include "app/levels/LevelJson.h"
#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/LevelSession.h"

using engine::Json;

int RunAssemble(const LevelsOptions& options, std::FILE* out, std::FILE* err) {
  std::string error;
  if (!LevelSession::Prepare(&error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  if (options.endGroup) {
    GameData& save = User::Instance()->Data();
    // The index belongs to the group it was saved with, so it restarts at 0 when the group changes
    // and is kept when the same group is given again.
    if (save.EndGroupID != *options.endGroup) save.EndIndex = 0;
    save.EndGroupID = *options.endGroup;
  }
  engine::Random::InitState(options.seed.value_or(1));
  // ParseLevelsOptions refuses assemble without --level, so the optional holds a value here.
  const int levelID = *options.level;
  engine::LogCapture log;
  bool built = GameLevelMgr::Instance()->LoadLevel(levelID);
  Json lines = Json::array();
  for (const auto& line : log.lines()) lines.push_back(line.text);
  if (!built) {
    std::fprintf(err, "tolvan-levels: level %d cannot be built\n", levelID);
    for (const auto& line : log.lines())
      if (line.level == engine::LogLevel::Error) std::fprintf(err, "  %s\n", line.text.c_str());
    return 1;
  }
  Json j = TrackJson(*GameLevelMgr::Instance(), levelID);
  j["log"] = std::move(lines);
  std::fprintf(out, "%s\n", j.dump().c_str());
  return 0;
}
