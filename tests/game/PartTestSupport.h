#pragma once
// Fixture for one track part at a time: a level is loaded for its squad and
// level root; the test places parts from their templates in a group object
// of its own, hands them their records and lets them start. Contacts are
// reported as the part's relays report them.

#include <string>
#include <vector>

#include "core/AssetPathUtil.h"
#include "core/SoundMgr.h"
#include "engine/assets/Resources.h"
#include "engine/system/SystemServices.h"
#include "tests/game/LevelTestSupport.h"

namespace tolvan::test {

class PartTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    ASSERT_TRUE(mgr()->LoadLevel(LevelToLoad()));
    group = engine::GameObject::Create("TestGroup");
    group->transform()->SetParent(mgr()->LevelRoot()->transform(), false);
    group->transform()->SetLocalPosition({0, 0, 400});
    RunFrames(1);
  }

  // The level whose squad and level root the parts join (1 is a normal level).
  virtual int LevelToLoad() { return 1; }

  // A part from "LevelPrefab/" + record.ResName at record.Pos, with the
  // record handed over, started.
  template <class T, class Record>
  T* Spawn(const Record& record) {
    engine::GameObject* tpl = engine::Resources::LoadPrefab(AssetPathUtil::GetLevelPrefabPath(record.ResName));
    EXPECT_NE(tpl, nullptr) << record.ResName;
    if (!tpl) return nullptr;
    engine::GameObject* go = engine::Instantiate(tpl, group->transform());
    go->transform()->SetLocalPosition(record.Pos);
    T* part = go->GetComponent<T>();
    EXPECT_NE(part, nullptr) << record.ResName;
    if (!part) return nullptr;
    part->layerEnum = record.layerEnum;
    part->SetData(record);
    RunFrames(1);
    return part;
  }
  template <class Record>
  static Record MakeRecord(const char* res, engine::Vector3 pos = {}, LayerEnum layer = LayerEnum::Obstacle) {
    Record r;
    r.ResName = res;
    r.Pos = pos;
    r.layerEnum = layer;
    return r;
  }

  // The squad with exactly n members (n >= 1).
  void SetSquad(int n) {
    int have = run()->Life;
    if (n != have) squad()->ChangeTeam(n - have);
  }
  engine::Collider& SquadCollider() { return *squad()->GetComponent<engine::CapsuleCollider>(); }
  // Places the squad root at world x (and the given z).
  void PutSquadAt(float x, float z = 400) {
    engine::Vector3 p = squad()->transform()->position();
    squad()->transform()->SetPosition({x, p.y, z});
  }

  // Clip names of the effect sounds started so far and still held by their group.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    if (SoundGroup* g = SoundMgr::Instance()->GetSoundGroup("Sound"))
      for (SoundInfo* info : g->soundInfos())
        if (info && info->AudioClip) names.push_back(info->AudioClip->name());
    return names;
  }
  bool Played(const std::string& clip) {
    for (const auto& n : Sounds())
      if (n == clip || n.ends_with("/" + clip)) return true;
    return false;
  }
  int Vibrations() {
    int n = 0;
    for (const auto& e : engine::SystemServices::events())
      if (e.kind == engine::SystemEvent::Kind::Vibrate) ++n;
    return n;
  }
  // Active children of the test group with this name (spawned effects).
  int ActiveChildren(const std::string& name) {
    int n = 0;
    for (engine::Transform* c : group->transform()->children())
      if (c->gameObject()->name == name && c->gameObject()->activeSelf()) ++n;
    return n;
  }

  engine::GameObject* group = nullptr;
};

}  // namespace tolvan::test
