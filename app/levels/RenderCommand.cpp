/*
 * Plays one level with the autoplay player and saves a picture of the track with the path taken.
 * The picture is made after the level is loaded but before the run, and the path is added from the
 * run's profile. Size, outcome and the marks on the picture are then printed as one JSON object.
 */
#include "app/levels/RenderCommand.h"

#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/json/Json.h"
#include "engine/random/Random.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "game/LevelTools/LevelSession.h"
#include "game/LevelTools/TrackPicture.h"

using engine::Json;

int RunRender(const LevelsOptions& options, std::FILE* out, std::FILE* err) {
  std::string error;
  if (!LevelSession::Prepare(&error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  engine::HeadlessPlatform platform;
  if (!platform.Init(&error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  // Set before Load because the seed decides the choices made while the level is built. Without
  // --seed it is 1, as in assemble and simulate.
  engine::Random::InitState(options.seed.value_or(1));
  LevelRunner runner(platform);
  if (!runner.Load(*options.level, options.endGroup, &error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  // The track as it stands before the run, then the run's path over it.
  TrackPicture picture(*GameLevelMgr::Instance(), *options.level,
                       options.scale > 0 ? options.scale : TrackPicture::kDefaultScale);
  AutoPilot pilot(platform);
  // A lost run is drawn like a won one. The outcome shows in "win" and does not change the exit
  // status.
  LevelRunResult result = runner.Play(&pilot);
  picture.DrawPath(result.profile);
  if (!picture.WritePng(options.outFile, &error)) {
    std::fprintf(err, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  // Each mark is printed with its kind and its position in the picture, as a pair of x and y.
  Json marks = Json::array();
  for (const TrackPicture::Mark& m : picture.marks()) marks.push_back(Json{{"kind", m.kind}, {"at", {m.px, m.py}}});
  Json j = {{"png", options.outFile},     {"level", *options.level}, {"width", picture.width()},
            {"height", picture.height()}, {"win", result.win},       {"marks", std::move(marks)}};
  std::fprintf(out, "%s\n", j.dump().c_str());
  return 0;
}
