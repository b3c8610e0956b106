/*
 * Switches the body between kinematic, to hold it, and dynamic, to let it fall, so Down follows
 * SetPos.
 */
#include "units/Flymoney.h"

#include "core/Pool.h"
#include "engine/object/ComponentRegistry.h"
#include "game/GameMain.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(Flymoney)

void Flymoney::Awake() { m_rigidbody = GetComponent<Rigidbody>(); }

void Flymoney::SetPos(bool /*left*/) {
  if (Rigidbody* body = m_rigidbody.get()) body->isKinematic = true;
  transform()->SetParent(GameMain::Instance()->transform(), true);
  // Angles and scale are local, so they are set once the new parent is in place.
  transform()->SetLocalEulerAngles({0, 90, -30});
  transform()->SetLocalScale({2, 2, 2});
}

void Flymoney::Down() {
  if (Rigidbody* body = m_rigidbody.get()) body->isKinematic = false;
}

void Flymoney::Remove() { Pool::Instance()->Recycle(gameObject()); }
