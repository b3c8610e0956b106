#pragma once
// Objects that physics tests place around a body.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

namespace tolvan::test {

// A box collider of the given size on a new object at pos (a trigger or solid).
inline engine::GameObject* MakeBox(const std::string& name, engine::Vector3 pos, engine::Vector3 size, bool trigger) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->transform()->SetPosition(pos);
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return go;
}

}  // namespace tolvan::test
