/*
 * Copies an authoring scene into a LevelGroupConfigList and saves it as JSON. The member Collect
 * walks the collections and their groups, and for each group calls the template Collect once per
 * part class. That template adds a record per active part, has SetPartBaseData copy the shared
 * fields, then runs a small lambda for the fields the class adds. Export walks the scene anew on
 * every call, so nothing is kept between calls.
 */
#include "game/LevelTools/ExportLevelGroupMono.h"

#include "engine/assets/Resources.h"
#include "engine/object/ComponentRegistry.h"
#include "game/LevelConfig/LevelGroupLength.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartArea.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartEndAnimal.h"
#include "game/Parts/PartEndStep.h"
#include "game/Parts/PartGeneralGoods.h"
#include "game/Parts/PartGold.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartLottery.h"
#include "game/Parts/PartNPC.h"
#include "game/Parts/PartRoad.h"
#include "game/Parts/PartSkin.h"
#include "game/Parts/PartStep.h"
#include "game/Parts/PartVideo.h"
#include "game/Parts/PartWall.h"

TOLVAN_REGISTER_COMPONENT(ExportLevelGroupMono)

using namespace engine;

namespace {

// The base fields every record takes from its part.
void SetPartBaseData(const PartBase& part, PartConfigBase& record) {
  // These are local values, so no offset of a parent is added: a part at z 3 inside an object at z
  // 10 is recorded with z 3.
  const Transform* t = part.transform();
  record.Pos = t->localPosition();
  record.Rotation = t->localRotation();
  record.Scale = t->localScale();
  record.ResName = part.ResName;
  record.layerEnum = part.layerEnum;
}

// One record per part of class P under the group; `fill` copies the
// class's own fields.
template <class P, class R, class F>
void Collect(const GameObject* group, std::vector<R>& list, F&& fill) {
  for (const P* part : group->GetComponentsInChildren<P>(false)) {
    // Tested through the whole hierarchy: a part that is active itself but sits under an inactive
    // object gets no record.
    if (!part->gameObject()->activeInHierarchy()) continue;
    // The reference stays valid because nothing else is appended to the list until fill has run.
    R& record = list.emplace_back();
    SetPartBaseData(*part, record);
    fill(*part, record);
  }
}

// For part classes with no fields of their own to copy. P must be named by the caller, while R
// follows from the list.
template <class P, class R>
void Collect(const GameObject* group, std::vector<R>& list) {
  Collect<P>(group, list, [](const P&, R&) {});
}

}  // namespace

// Inside this member the plain name Collect finds the member itself, so the calls below write
// ::Collect to reach the templates.
LevelGroupConfigList ExportLevelGroupMono::Collect() const {
  LevelGroupConfigList out;
  for (const Transform* collection : transform()->children()) {
    if (collection->childCount() == 0) continue;
    for (const Transform* child : collection->children()) {
      const GameObject* group = child->gameObject();
      if (!group->activeSelf()) continue;
      LevelGroupConfig& g = out.lst.emplace_back();
      g.GroupName = group->name;
      // Without the component, Length and Layer keep the defaults of the new record.
      if (const auto* length = group->GetComponent<LevelGroupLength>()) {
        g.Length = length->Length;
        g.Layer = length->Layer;
      }
      ::Collect<PartRoad>(group, g.PartRoadLst);
      ::Collect<PartSkin>(group, g.PartSkinLst);
      ::Collect<PartGeneralGoods>(group, g.PartGeneralGoodsLst, [](const PartGeneralGoods& p, auto& r) {
        r.GeneralGoods = p.GeneralGoods;
        r.Value = p.Value;
      });
      ::Collect<PartGold>(group, g.PartGoldLst);
      ::Collect<PartBox>(group, g.PartBoxLst, [](const PartBox& p, auto& r) {
        r.Site1 = p.Site1;
        r.Site2 = p.Site2;
        r.Site3 = p.Site3;
      });
      ::Collect<PartJump>(group, g.PartJumpLst, [](const PartJump& p, auto& r) { r.Value = p.Value; });
      ::Collect<PartNPC>(group, g.PartNPCLst, [](const PartNPC& p, auto& r) { r.Value = p.Value; });
      ::Collect<PartEndAnimal>(group, g.PartEndAnimalLst, [](const PartEndAnimal& p, auto& r) { r.GroupID = p.GroupID; });
      ::Collect<PartEndStep>(group, g.PartEndStepLst);
      ::Collect<PartAdditionProp>(group, g.PartAdditionPropLst, [](const PartAdditionProp& p, auto& r) {
        r.AddType = p.AddType;
        r.Value = p.Value;
      });
      ::Collect<PartArea>(group, g.PartAreaLst);
      ::Collect<PartLottery>(group, g.PartLotteryLst);
      // The wall's basin fields stay at their defaults: assembly makes them.
      ::Collect<PartWall>(group, g.PartWallLst, [](const PartWall& p, auto& r) { r.Cost = p.Cost; });
      ::Collect<PartStep>(group, g.PartStepLst);
      ::Collect<PartVideo>(group, g.PartVideoLst);
    }
  }
  return out;
}

bool ExportLevelGroupMono::Export(const std::filesystem::path& file, std::string* error) const {
  return Collect().Save(file.empty() ? JsonPath() : file, error);
}

// Only builds the path and does not check that it exists. With no asset folder set it becomes
// assets/LevelConfig/LevelGroup.json, relative to the working directory.
std::filesystem::path ExportLevelGroupMono::JsonPath() {
  const auto& roots = Assets::Roots();
  return (roots.empty() ? std::filesystem::path("assets") : roots.front()) / "LevelConfig" / "LevelGroup.json";
}
