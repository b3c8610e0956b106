#pragma once
// Base of scene objects and components, and Ref<T>: a weak reference that
// reads as null from the moment its target is destroyed.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False from the moment Destroy is called on it (or on an ancestor).
  bool alive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 protected:
  friend class World;
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

// True when p is non-null and its target has not been destroyed.
inline bool IsAlive(const Object* p) { return p != nullptr && p->alive(); }

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->life() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.token()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  // The pointer even after destruction: only for identity, never dereference.
  T* raw() const { return ptr_; }
  const std::shared_ptr<LifeToken>& token() const { return life_; }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
