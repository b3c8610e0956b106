/*
 * Turns a level run's result into a JSON object with rounded decimals.
 */
#include "game/LevelTools/RunResultJson.h"

#include <cmath>

using engine::Json;

double Rounded(double v, int decimals) {
  // 0.9f is held as about 0.89999998; at 2 decimals it becomes 90 after rounding, and 90 / 100
  // gives 0.9.
  double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  return r == 0 ? 0.0 : r;  // no "-0"
}

Json ResultJson(const LevelRunResult& r) {
  Json j = Json::object();
  j["level"] = r.level;
  j["win"] = r.win;
  j["reward"] = r.reward;
  j["diamonds"] = r.diamonds;
  j["multiplier"] = Rounded(r.multiplier, 2);
  j["members_at_finish"] = r.membersAtFinish;
  j["endGroupID"] = r.endGroupID;
  j["endIndex"] = r.endIndex;
  j["frames"] = r.frames;
  j["seconds"] = Rounded(r.seconds, 3);
  // The key is present only for a run that fell off.
  if (r.fellOffAt) j["fell_off_at"] = Rounded(*r.fellOffAt, 2);
  return j;
}
