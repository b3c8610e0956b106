#include "units/EffectParam.h"

#include "core/Pool.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(EffectParam)

void EffectParam::Update() {
  if (!AutoDestroy) return;
  m_tempTime += Time::deltaTime();
  if (Duration <= m_tempTime) Remove();
}

void EffectParam::Remove() {
  m_tempTime = 0;
  gameObject()->SetActive(false);
  Pool::Instance()->Recycle(gameObject());
}
