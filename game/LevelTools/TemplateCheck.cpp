/*
 * Compares level prefabs with the components and child names their parts rely on, and returns each
 * mismatch as a line of text instead of stopping at the first. Run gathers template names and part
 * classes from the configuration's lists, then passes each pair to CheckPart. That loads the
 * prefab, looks for the class on its root and picks the child checks by class name. Those checks
 * share a Checker, which holds the root and appends to the result vector, so lines come out in the
 * order the checks run.
 */
#include "game/LevelTools/TemplateCheck.h"

#include <map>
#include <set>

#include "core/AssetPathUtil.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Parts/EndModelMono.h"
#include "game/Parts/PartBase.h"
#include "units/ColliderCheck.h"

using namespace engine;

namespace {

// Matches the type's name as text, because the wanted class arrives as a string and no template
// argument can be used. Looks only at this object's own components and skips those no longer
// alive.
const Component* ComponentNamed(const GameObject* go, const std::string& type) {
  for (const auto& c : go->components())
    if (c->alive() && c->TypeName() == type) return c.get();
  return nullptr;
}

// Keeps references to the prefab and the result list without owning them, so both must outlive it.
// Child and Deep report a missing object and return null; Has ignores null, so one missing child
// gives one line, not two.
class Checker {
 public:
  Checker(std::string name, const GameObject* root, std::vector<std::string>& out)
      : name_(std::move(name)), root_(root), out_(out) {}

  void Problem(const std::string& what) { out_.push_back("template \"LevelPrefab/" + name_ + "\": " + what); }

  const GameObject* Child(const std::string& path) {
    Transform* t = root_->transform()->Find(path);
    if (!t) Problem("has no child \"" + path + "\"");
    return t ? t->gameObject() : nullptr;
  }
  // A child found anywhere below (the parts that look children up by name alone).
  const GameObject* Deep(const std::string& name) {
    GameObject* go = PartBase::FindDeep(root_->transform(), name);
    if (!go) Problem("has no object named \"" + name + "\"");
    return go;
  }
  template <class T>
  void Has(const GameObject* go, const std::string& path, const char* what) {
    // The component may sit on an object below `go`; `path` is only used in the message.
    if (go && !go->GetComponentInChildren<T>(true)) Problem("\"" + path + "\" has no " + what);
  }

  const std::string name_;
  const GameObject* root_;
  std::vector<std::string>& out_;
};

void CheckGate(Checker& c) {
  const GameObject* sign = c.Deep("sign");
  // A missing "sign" was already reported by Deep, so its symbols are then not reported one by
  // one.
  for (const char* s : {"number_blue_jia", "number_blue_jian", "number_x", "number_blue_chu"})
    if (sign && !PartBase::FindDeep(sign->transform(), s)) c.Problem("\"sign\" has no \"" + std::string(s) + "\"");
  for (const char* n : {"number_1", "number_2"}) {
    const GameObject* number = c.Deep(n);
    // Testing `number` in the loop condition skips the digits of a missing number object.
    // Otherwise 0 to 9 are checked, so a missing "number_blue_7" under "number_1" reads:
    // "number_1" has no digit 7.
    for (int d = 0; d < 10 && number; ++d)
      if (!PartBase::FindDeep(number->transform(), "number_blue_" + std::to_string(d)))
        c.Problem("\"" + std::string(n) + "\" has no digit " + std::to_string(d));
  }
  c.Deep("bg_hong");
  c.Deep("bg_lv");
}

void CheckEndAnimal(Checker& c) {
  c.Child("trigger");
  const GameObject* first = c.Child("target_1");
  // Only target_1 is required. The walk uses Find rather than Child, so running past the last
  // target ends the loop without a problem line; the targets must therefore be numbered without
  // gaps. Each one found also needs its own camera: target_2 goes with camera_2.
  for (int i = 1; first; ++i) {
    Transform* t = c.root_->transform()->Find("target_" + std::to_string(i));
    if (!t) break;
    const std::string path = "target_" + std::to_string(i);
    if (!t->gameObject()->GetComponent<EndModelMono>()) c.Problem("\"" + path + "\" has no EndModelMono");
    const GameObject* body = c.Child(path + "/Target");
    c.Has<MeshRenderer>(body, path + "/Target", "mesh renderer");
    c.Child(path + "/HeadUI");
    c.Child("camera_" + std::to_string(i));
  }
}

void CheckEndStep(Checker& c) {
  c.Child("trigger");
  c.Child("other/number");
  // The two label groups differ: num_1 needs children 1 to 7, num_2 needs 0 to 9.
  for (int a = 1; a <= 7; ++a) c.Child("other/number/num_1/" + std::to_string(a));
  for (int b = 0; b <= 9; ++b) c.Child("other/number/num_2/" + std::to_string(b));
  for (int k = 1; k <= 4; ++k) c.Child("other/step_" + std::to_string(k));
}

void CheckLottery(Checker& c) {
  c.Child("target");
  const GameObject* camera = c.Child("Camera");
  c.Has<Camera>(camera, "Camera", "camera");
  const GameObject* hint = c.Child("target/Sprite");
  if (hint && !hint->GetComponent<SpriteRenderer>()) c.Problem("\"target/Sprite\" has no sprite renderer");
  for (int r = 1; r <= 3; ++r) c.Child("target/Pelmont_laohuji_01/Pelmon_laohuji_" + std::to_string(r));
}

void CheckRecruit(Checker& c) {
  for (int k = 1; k <= 6; ++k) c.Child(std::to_string(k));
  // The mesh is matched by its object's name at any depth, so it may move within the prefab but
  // not be renamed.
  bool balloon = false;
  for (SkinnedMeshRenderer* r : c.root_->GetComponentsInChildren<SkinnedMeshRenderer>(true))
    if (r->gameObject()->name == "Qiqiu") balloon = true;
  if (!balloon) c.Problem("has no skinned mesh named \"Qiqiu\"");
  if (!c.root_->GetComponent<BoxCollider>()) c.Problem("has no box collider on its root");
}

void CheckRelays(Checker& c) {
  // A template without relays passes. The collider must be on the relay's own object, not on a
  // child or parent.
  for (ColliderCheck* relay : c.root_->GetComponentsInChildren<ColliderCheck>(true)) {
    if (!relay->Own) c.Problem("relay on \"" + relay->gameObject()->name + "\" reports to no part");
    if (!relay->GetComponent<Collider>()) c.Problem("relay on \"" + relay->gameObject()->name + "\" has no collider");
  }
}

}  // namespace

// Gives up early when the prefab does not load or its root lacks the class, since the child checks
// would then only add follow-on lines. Classes without a branch below, such as PartRoad or
// PartGold, get just the root and relay checks.
std::vector<std::string> TemplateCheck::CheckPart(const std::string& name, const std::string& partClass) {
  std::vector<std::string> out;
  GameObject* root = Resources::LoadPrefab(AssetPathUtil::GetLevelPrefabPath(name));
  if (!root) {
    out.push_back("template \"LevelPrefab/" + name + "\" does not exist or does not load");
    return out;
  }
  Checker c(name, root, out);
  if (!ComponentNamed(root, partClass)) {
    c.Problem("has no " + partClass + " on its root");
    return out;
  }
  if (partClass == "PartAdditionProp") CheckGate(c);
  else if (partClass == "PartBox") {
    c.Deep("Human_box");
    for (const char* lane : {"1", "2", "3"}) c.Deep(lane);
  } else if (partClass == "PartJump") c.Deep("child");
  else if (partClass == "PartNPC") CheckRecruit(c);
  else if (partClass == "PartWall") c.Deep("target");
  else if (partClass == "PartArea") {
    if (!root->GetComponent<BoxCollider>()) c.Problem("has no box collider on its root");
  } else if (partClass == "PartEndAnimal") CheckEndAnimal(c);
  else if (partClass == "PartEndStep") CheckEndStep(c);
  else if (partClass == "PartLottery") CheckLottery(c);
  CheckRelays(c);
  return out;
}

std::vector<std::string> TemplateCheck::Run(const LevelGroupConfigList& config) {
  // Template name -> the part class its lists ask for (first use wins; a
  // template named by two kinds of list is a problem of its own).
  std::map<std::string, std::string> wanted = {{"road_15", "PartRoad"}, {"wall", "PartWall"}};
  std::vector<std::string> out;
  // Generic because the lists hold different record types; all it needs of them is ResName.
  // Records with an empty name ask for no template.
  auto want = [&](const auto& records, const char* partClass) {
    for (const auto& r : records) {
      if (r.ResName.empty()) continue;
      // emplace leaves an existing entry alone. A name listed first under PartNPC and then under
      // PartGold is reported as used for both, once per conflicting record, and is later checked
      // as PartNPC only.
      auto [it, added] = wanted.emplace(r.ResName, partClass);
      if (!added && it->second != partClass)
        out.push_back("template \"LevelPrefab/" + r.ResName + "\" is used as " + it->second + " and as " + partClass);
    }
  };
  for (const LevelGroupConfig& g : config.lst) {
    want(g.PartRoadLst, "PartRoad");
    want(g.PartSkinLst, "PartSkin");
    want(g.PartGeneralGoodsLst, "PartGeneralGoods");
    want(g.PartNPCLst, "PartNPC");
    want(g.PartGoldLst, "PartGold");
    want(g.PartBoxLst, "PartBox");
    want(g.PartJumpLst, "PartJump");
    want(g.PartWallLst, "PartWall");
    want(g.PartStepLst, "PartStep");
    want(g.PartEndAnimalLst, "PartEndAnimal");
    want(g.PartEndStepLst, "PartEndStep");
    want(g.PartAdditionPropLst, "PartAdditionProp");
    want(g.PartAreaLst, "PartArea");
    want(g.PartLotteryLst, "PartLottery");
    want(g.PartVideoLst, "PartVideo");
  }
  // The map is sorted by name and holds each template once, so the order here does not depend on
  // the configuration and a template used many times is loaded by this loop once.
  for (const auto& [name, partClass] : wanted) {
    auto found = CheckPart(name, partClass);
    out.insert(out.end(), found.begin(), found.end());
  }
  // The exhibition model of the museum.
  if (GameObject* endmodel = Resources::LoadPrefab(AssetPathUtil::GetLevelPrefabPath("endmodel"))) {
    Checker c("endmodel", endmodel, out);
    // Covers 6 groups of 7 targets, 42 paths such as "3/target_5".
    for (int g = 1; g <= 6; ++g)
      for (int i = 1; i <= 7; ++i) {
        std::string path = std::to_string(g) + "/target_" + std::to_string(i);
        c.Has<MeshRenderer>(c.Child(path), path, "mesh renderer");
      }
  }
  return out;
}
