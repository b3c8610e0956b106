#pragma once
// A service that lives as a component on a scene object of its own, named
// after its class, and survives scene loads. Asking for Instance creates it
// when no live instance exists; a second instance placed in a scene removes
// itself at once and the first one stays.

#include <string>

#include "engine/object/GameObject.h"

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!instance_) {
      engine::GameObject* go = engine::GameObject::Create(T::kTypeName);
      go->AddComponent<T>();  // its creation hook makes it the instance
    }
    return instance_.get();
  }
  // The live instance without creating one.
  static T* Existing() { return instance_.get(); }

 protected:
  // The creation hook; subclasses override it and call this first.
  void Awake() override {
    if (!instance_) {
      instance_ = static_cast<T*>(this);
      gameObject()->name = TypeName();
      engine::DontDestroyOnLoad(gameObject());
    } else if (instance_.get() != this) {
      engine::DestroyImmediate(this);
    }
  }
  // True when this component is the live instance (false for a duplicate
  // that is removing itself); subclasses test it before doing their own set-up.
  bool IsInstance() const { return instance_.get() == this; }

 private:
  // Weak: an instance destroyed by the engine reads as absent.
  static inline engine::Ref<T> instance_;
};
