#include "app/levels/LevelJson.h"

#include <cmath>

#include "game/GameLevelMgr.h"

using engine::Json;

double Rounded(double v, int decimals) {
  double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  return r == 0 ? 0.0 : r;  // no "-0"
}

static Json Position(engine::Vector3 p) { return Json::array({Rounded(p.x), Rounded(p.y), Rounded(p.z)}); }

Json TrackJson(const GameLevelMgr& mgr, int levelID) {
  Json j = Json::object();
  j["level"] = levelID;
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
      group["wall"] = nullptr;
    }
    Json parts = Json::array();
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
  if (r.fellOffAt) j["fell_off_at"] = Rounded(*r.fellOffAt, 2);
  return j;
}
