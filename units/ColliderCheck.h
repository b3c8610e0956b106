#pragma once
// A trigger relay inside a track part: tells the part (Own) that the squad
// touched it, filtered by the tag of what entered, optionally only once.
// A floor relay reports TriggerFloor instead of TriggerEnter.

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

class PartBase;

// Which colliders a relay accepts.
enum class CheckTagEnum : int {
  Player = 0,          // the squad root (tag "Player")
  Monster = 1,         // members (tag "Monster")
  Player_Monster = 2,  // anything
};

class ColliderCheck : public engine::Behaviour {
  TOLVAN_COMPONENT(ColliderCheck, engine::Behaviour)
 public:
  enum class TirggerType : int { None = 0, Onoff = 1 };

  engine::Ref<PartBase> Own;
  bool CheckOnce = false;
  CheckTagEnum CheckTag = CheckTagEnum::Player;
  bool TriggerFloor = false;
  bool TriggerShow = true;
  TOLVAN_FIELDS(Own, CheckOnce, CheckTag, TriggerFloor, TriggerShow)

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool entered() const { return m_isEnter; }

 private:
  bool Accepts(const engine::Collider& other) const;
  bool m_isEnter = false;
  bool m_bo = false;
};
