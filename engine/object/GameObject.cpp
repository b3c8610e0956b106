/*
 * Implements the object's ownership of its Transform and components, and hands everything that
 * concerns the running scene to World. Each way of adding a component ends in AttachComponent,
 * which takes ownership and then notifies the world. The free functions at the end are thin entry
 * points that choose between deferred and immediate destruction.
 */
#include "engine/object/GameObject.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/World.h"

namespace engine {

GameObject::GameObject(std::string n, std::unique_ptr<Transform> t) : name(std::move(n)), transform_(std::move(t)) {
  // A null transform means a plain one, so transform() is valid from construction on.
  if (!transform_) transform_ = std::make_unique<Transform>();
  transform_->gameObject_ = this;
}

GameObject::~GameObject() {
  // Components go first, so their destructors can still reach the Transform.
  components_.clear();
  transform_.reset();
}

GameObject* GameObject::Create(std::string name) { return CreateWith(std::move(name), nullptr); }

GameObject* GameObject::CreateWith(std::string name, std::unique_ptr<Transform> transform) {
  World& w = World::Get();
  GameObject* go = w.NewObject(std::move(name), std::move(transform), false);
  // Inside a build scope the awakening is left to the code that opened it, as Instantiate does
  // once the tree is complete.
  if (!w.building()) w.AwakenTree(go);
  return go;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the world is told, so its handler can reach the object.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  World::Get().OnComponentAttached(raw);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) {
    Debug::LogError("unknown component type: " + std::string(typeName));
    return nullptr;
  }
  // An object has one Transform, held apart from the component list; the rejected instance is
  // freed on return.
  if (dynamic_cast<Transform*>(c.get())) {
    Debug::LogError("a Transform cannot be added as a component: " + std::string(typeName));
    return nullptr;
  }
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

Component* GameObject::AddComponentLike(const Component& original) {
  std::unique_ptr<Component> c = original.NewOfSameType();
  // When the original cannot make its own kind, the registry is tried by name. A Transform takes
  // the same path and is refused there with a logged error.
  if (!c || dynamic_cast<Transform*>(c.get())) return AddComponentByName(original.TypeName());
  Component* raw = c.get();
  AttachComponent(std::move(c));
  return raw;
}

void GameObject::SetActive(bool value) { World::Get().SetActive(this, value); }

std::string GameObject::ToString() const { return name + " (GameObject)"; }

void Destroy(GameObject* object) { World::Get().Destroy(object, false); }
void Destroy(Component* component) {
  if (!component) return;
  // A Transform does not go alone: its whole object is destroyed.
  if (auto* t = dynamic_cast<Transform*>(component)) {
    World::Get().Destroy(t->gameObject(), false);
    return;
  }
  World::Get().Destroy(component, false);
}
void DestroyImmediate(GameObject* object) { World::Get().Destroy(object, true); }
void DestroyImmediate(Component* component) { World::Get().Destroy(component, true); }

void DontDestroyOnLoad(GameObject* object) {
  if (!IsAlive(object)) return;
  // Only roots survive a scene load; a child is moved to the root first.
  if (object->transform()->parent()) object->transform()->SetParent(nullptr, true);
  object->dontDestroyOnLoad_ = true;
}

}  // namespace engine
