/*
 * Forwards trigger entries to the owning part once the tag filter has passed them; without an
 * owner it does nothing.
 */
#include "units/ColliderCheck.h"

#include "engine/object/ComponentRegistry.h"
#include "game/Parts/PartBase.h"
#include "units/PlayerDefine.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(ColliderCheck)

void ColliderCheck::Awake() {
  // A hidden floor trigger: its marker children are for the level designer.
  if (TriggerFloor && gameObject()->name == "trigger" && !TriggerShow)
    for (Transform* child : transform()->children()) child->gameObject()->SetActive(false);
}

bool ColliderCheck::Accepts(const Collider& other) const {
  switch (CheckTag) {
    case CheckTagEnum::Player_Monster:
      return true;
    case CheckTagEnum::Monster:
      return other.CompareTag(TagName::Monster);
    case CheckTagEnum::Player:
      return other.CompareTag(TagName::Player);
  }
  // Reached just for a value outside the enum, which a scene field could hold; such a relay
  // accepts nothing.
  return false;
}

void ColliderCheck::OnTriggerEnter(Collider& other) {
  PartBase* own = Own.get();
  if (m_isEnter || !own) return;
  m_bo = Accepts(other);
  if (!m_bo) return;
  // Set after the filter, so a rejected collider does not use up the single report.
  if (CheckOnce) m_isEnter = true;
  if (TriggerFloor) own->TriggerFloor();
  else own->TriggerEnter(other);
}
