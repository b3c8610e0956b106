/*
 * Finds or adds the callback relay on a widget; an object that is not alive yields null, so check
 * the result first.
 */
#include "engine/ui/EventTriggerListener.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(EventTriggerListener)

EventTriggerListener* EventTriggerListener::Get(GameObject* go) {
  if (!IsAlive(go)) return nullptr;
  if (auto* l = go->GetComponent<EventTriggerListener>()) return l;
  return go->AddComponent<EventTriggerListener>();
}

}  // namespace engine
