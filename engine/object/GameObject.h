#pragma once
// A named scene object with a Transform, tag, layer, activation and an
// ordered list of components. Created, copied and destroyed through World.

#include <memory>
#include <string>
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Transform.h"

namespace engine {

// The live components of an object, in order: a destroyed component stays
// in the object's list until the end of the frame, and is skipped here.
class LiveComponents {
 public:
  using List = std::vector<std::unique_ptr<Component>>;
  class iterator {
   public:
    iterator(List::const_iterator at, List::const_iterator end) : at_(at), end_(end) { SkipDead(); }
    Component* operator*() const { return at_->get(); }
    iterator& operator++() {
      ++at_;
      SkipDead();
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    void SkipDead() {
      while (at_ != end_ && !(*at_)->alive()) ++at_;
    }
    List::const_iterator at_, end_;
  };
  explicit LiveComponents(const List& list) : list_(list) {}
  iterator begin() const { return {list_.begin(), list_.end()}; }
  iterator end() const { return {list_.end(), list_.end()}; }

 private:
  const List& list_;
};

class GameObject final : public Object {
 public:
  // A new active object at the scene root.
  static GameObject* Create(std::string name = "GameObject");
  // Same, with a Transform subclass (e.g. a RectTransform for widgets).
  static GameObject* CreateWith(std::string name, std::unique_ptr<Transform> transform);

  ~GameObject() override;

  std::string name;
  Transform* transform() const { return transform_.get(); }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  // Template objects are assets: they never run lifecycle hooks or updates.
  bool isTemplate() const { return isTemplate_; }
  bool keptAcrossLoads() const { return dontDestroyOnLoad_; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  Component* AddComponentByName(std::string_view typeName);
  // A new component of original's type, its fields at their defaults (for copies).
  Component* AddComponentLike(const Component& original);

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_base_of_v<Transform, T>) {
      if (auto* t = ComponentCast<T>(transform_.get())) return t;
    }
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (c->alive())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  // First component of the type on this object or a descendant, depth first
  // in hierarchy order. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->children())
      child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  // Every component but the Transform, destroyed ones included until the
  // end of the frame (they read as not alive).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The components that are not destroyed, the Transform not included.
  LiveComponents liveComponents() const { return LiveComponents(components_); }

  // "name (GameObject)", for log lines.
  std::string ToString() const;

 private:
  friend class World;
  friend void DontDestroyOnLoad(GameObject* object);
  explicit GameObject(std::string name, std::unique_ptr<Transform> transform);
  void AttachComponent(std::unique_ptr<Component> c);

  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;  // not including the Transform
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool isTemplate_ = false;
  bool dontDestroyOnLoad_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

// Scene operations.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);

// Copies a template or scene object (with every component's serialised
// fields; references inside the copied tree point into the copy). The copy
// is placed under parent (keeping its local placement), or at the root.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(component->gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

}  // namespace engine

namespace engine {

// References in templates are slash-separated paths below the template root
// ("" is the root itself); a component reference names the object that holds it.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext* ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    if (!j.is_string()) throw JsonError("expected a reference path, found " + std::string(j.type_name()));
    if (!ctx) return;
    std::string path = j.get<std::string>();
    Ref<T>* target = &v;
    ctx->Defer([target, path, ctx] {
      GameObject* go = ctx->ResolvePath(path);
      if (!go) {
        target->reset();
        return;
      }
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = go;
      } else {
        *target = go->GetComponent<T>();
      }
    });
  }
  static Json Write(const Ref<T>& v, WriteContext* ctx) {
    if (!v || !ctx) return nullptr;
    auto p = ctx->PathOf(v.get());
    return p ? Json(*p) : Json(nullptr);
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, CopyContext* ctx) {
    T* src = s.get();
    if (!src || !ctx) {
      d = src;
      return;
    }
    d = dynamic_cast<T*>(ctx->Map(src));
  }
};

}  // namespace engine
