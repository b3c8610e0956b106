#pragma once
// The guide list of other games, read once on first use from the text asset
// "GUIDEFLOWConfig/GuideFlowConfig" and kept for the run. Missing keys give
// empty values; a missing or unreadable asset gives an empty list and an
// error line.

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/json/Json.h"

struct GFData {
  std::string name;
  std::string icon;  // picture below "GUIDEFLOWConfig/"
  std::string url;
  TOLVAN_RECORD(GFData, name, icon, url)
};

struct GuideFlowConfigFields {
  std::vector<GFData> GameList;
  TOLVAN_RECORD(GuideFlowConfigFields, GameList)
};

class GuideFlowConfig : public Singleton<GuideFlowConfig>, public GuideFlowConfigFields {
 public:
  GuideFlowConfig();
};
