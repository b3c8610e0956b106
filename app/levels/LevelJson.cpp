/*
 * Describes a loaded level as JSON: its type and end group, the placed groups in the order the
 * level manager holds them, each with its wall and parts, and where the track ends. It only reads
 * from the manager, so the level must have been loaded first. Coordinates and lengths go through
 * Rounded.
 */
#include "app/levels/LevelJson.h"

#include <cmath>

#include "game/GameLevelMgr.h"

using engine::Json;

static Json Position(engine::Vector3 p) { return Json::array({Rounded(p.x), Rounded(p.y), Rounded(p.z)}); }

Json TrackJson(const GameLevelMgr& mgr, int levelID) {
  Json j = Json::object();
  j["level"] = levelID;
  // A missing table row gives 0 here and for the end group, so both keys are present in either
  // case.
  j["type"] = mgr.levelTable() ? mgr.levelTable()->LevelType : 0;
  j["endGroup"] = mgr.endGroupTable() ? mgr.endGroupTable()->ID : 0;
  Json groups = Json::array();
  for (const GameLevelMgr::PlacedGroup& g : mgr.placedGroups()) {
    Json group = Json::object();
    group["name"] = g.name;
    group["z"] = Rounded(g.z);
    group["y"] = Rounded(g.y);
    group["length"] = Rounded(g.length);
    group["layer"] = g.layer;
    if (g.wall) {
      group["wall"] = Json{{"cost", g.wall->Cost},
                           {"water", g.wall->Water},
                           {"waterY", Rounded(g.wall->WaterY)},
                           {"length", Rounded(g.wall->Length)}};
    } else {
      // An explicit null keeps the key present for groups without a wall.
      group["wall"] = nullptr;
    }
    Json parts = Json::array();
    // A reference that no longer leads to a part is left out of the list.
    for (const auto& ref : g.parts)
      if (const PartBase* part = ref.get())
        parts.push_back(Json{{"class", part->TypeName()},
                             {"res", part->ResName},
                             {"pos", Position(part->transform()->position())}});
    group["parts"] = std::move(parts);
    groups.push_back(std::move(group));
  }
  j["groups"] = std::move(groups);
  j["endZ"] = Rounded(mgr.endZ());
  return j;
}
