#pragma once
// Checks the track's templates against what the code looks for in them:
// every template the level configuration names carries the part class of
// its list on its root, with the children that part finds by name (the
// gate's signs and digits, the end animals' models and camera points, the
// end steps' labels, the lottery's reels ...), and every trigger relay
// reports to a part.

#include <string>
#include <vector>

#include "game/LevelConfig/LevelGroupConfig.h"

class TemplateCheck {
 public:
  // Every problem found, one readable line each, in a stable order.
  static std::vector<std::string> Run(const LevelGroupConfigList& config);
  // The problems of one template expected to carry `partClass` on its root.
  static std::vector<std::string> CheckPart(const std::string& name, const std::string& partClass);
};
