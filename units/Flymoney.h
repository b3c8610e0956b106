#pragma once
// A money prop that can be held still beside the game and then dropped
// under physics. Kept for scenes that place it; the run does not use it.

#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody.h"

class Flymoney : public engine::Behaviour {
  TOLVAN_COMPONENT(Flymoney, engine::Behaviour)
 public:
  void Awake() override;
  // Holds the prop under the game flow's object (left has no effect).
  void SetPos(bool left);
  // Lets it fall.
  void Down();
  void Remove();

 private:
  engine::Ref<engine::Rigidbody> m_rigidbody;
};
