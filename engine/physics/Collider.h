#pragma once
// Colliders: boxes and capsules on objects with any rotation and scale.
// A collider takes part in physics while it is enabled and its object is
// active. A trigger collider does not block anything; when another collider
// starts to overlap it, OnTriggerEnter runs on the behaviours of both
// objects (see Physics.h for which pairs meet).
//
// The world shape is kept between uses: it is worked out again only when the
// object's world placement was recomputed (Transform::worldVersion) or a
// shape field (center, size, radius, height, direction) reads differently
// from when it was made, so game code may change those at any time (by
// assignment: see ShapeField).

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/object/GameObject.h"
#include "engine/physics/Shapes.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

// A shape field of a collider (center, size, radius, ...). It reads like
// its value; every assignment is counted (ShapeFieldWrites::count()), so
// that physics can tell that no resting collider's shape changed without
// reading them all. The value changes only by assignment: a vector field's
// x, y and z can be read, not written.
class ShapeFieldWrites {
 public:
  // Assignments to any shape field of any collider so far.
  static std::uint64_t count() { return count_; }

 protected:
  static inline std::uint64_t count_ = 0;
};

template <class T>
class ShapeField : public ShapeFieldWrites {
 public:
  constexpr ShapeField(const T& value = T{}) : value_(value) {}
  ShapeField(const ShapeField&) = default;
  ShapeField& operator=(const T& value) {
    value_ = value;
    ++count_;
    return *this;
  }
  // The copy assignment takes a const volatile reference so that it never
  // binds a braced value (`field = {}` assigns a T); it counts too.
  ShapeField& operator=(const volatile ShapeField& other) {
    return *this = const_cast<const ShapeField&>(other).value_;
  }
  operator const T&() const { return value_; }
  const T& get() const { return value_; }

 private:
  T value_;
};

template <>
class ShapeField<Vector3> : public ShapeFieldWrites {
 public:
  // One component, to read (not to assign: that would go uncounted).
  class Part {
   public:
    constexpr Part(const Part&) = default;
    Part& operator=(const Part&) = delete;
    constexpr operator float() const { return v_; }

   private:
    friend class ShapeField<Vector3>;
    constexpr explicit Part(float v) : v_(v) {}
    float v_;
  };
  Part x, y, z;

  constexpr ShapeField(Vector3 value = {}) : x(value.x), y(value.y), z(value.z) {}
  ShapeField(const ShapeField&) = default;
  ShapeField& operator=(Vector3 value) {
    x.v_ = value.x;
    y.v_ = value.y;
    z.v_ = value.z;
    ++count_;
    return *this;
  }
  ShapeField& operator=(const volatile ShapeField& other) {
    return *this = const_cast<const ShapeField&>(other).get();
  }
  operator Vector3() const { return get(); }
  Vector3 get() const { return {x.v_, y.v_, z.v_}; }
  float operator[](int i) const { return get()[i]; }
  // Arithmetic with the field on the left reads its value.
  template <class U>
  auto operator+(const U& b) const -> decltype(std::declval<Vector3>() + b) { return get() + b; }
  template <class U>
  auto operator-(const U& b) const -> decltype(std::declval<Vector3>() - b) { return get() - b; }
  template <class U>
  auto operator*(const U& b) const -> decltype(std::declval<Vector3>() * b) { return get() * b; }
  template <class U>
  auto operator/(const U& b) const -> decltype(std::declval<Vector3>() / b) { return get() / b; }
  bool operator==(const Vector3& b) const { return get() == b; }
};

template <class T>
struct FieldCodec<ShapeField<T>> {
  static void Read(const Json& j, ShapeField<T>& v, ReadContext* c) {
    T value = v;
    FieldCodec<T>::Read(j, value, c);
    v = value;
  }
  static Json Write(const ShapeField<T>& v, WriteContext* c) { return FieldCodec<T>::Write(v.get(), c); }
  static void Copy(const ShapeField<T>& s, ShapeField<T>& d, CopyContext* c) {
    T value = d;
    FieldCodec<T>::Copy(s.get(), value, c);
    d = value;
  }
};

class Collider : public Behaviour {
  TOLVAN_COMPONENT(Collider, Behaviour)
 public:
  bool isTrigger = false;
  TOLVAN_FIELDS(isTrigger)

  // The collider's shape in world space, from its object's current placement.
  virtual physics::WorldShape ComputeWorldShape() const = 0;
  // The same, from the cache while nothing it depends on changed.
  const physics::WorldShape& worldShape() const {
    if (!ShapeCurrent()) RefreshShape();
    return shape_;
  }
  // World-space bounding box.
  physics::Aabb bounds() const {
    worldShape();
    return shapeBounds_;
  }
  // The rigid body this collider moves with (on its object or an ancestor), or null.
  Rigidbody* attachedRigidbody() const;
  // Unique for the life of the process; identifies contact pairs.
  std::uint32_t id() const { return id_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider();
  // The fields the shape is made from besides the placement: six 32-bit
  // words one after another (see kShapeFieldBytes), compared bit for bit.
  virtual const void* ShapeFields() const = 0;
  // When only the centre of the cached shape can have changed since it was
  // made (a box whose object only moved: same turning part and scale, same
  // size), its new centre; otherwise false and the shape is made in full.
  // `t` is the collider's transform, brought up to date.
  virtual bool MovedCenterOnly(const Transform& /*t*/, Vector3& /*center*/) const { return false; }
  static constexpr int kShapeFieldBytes = 24;
  // Whether two runs of shape field bytes are the same, bit for bit (three
  // word compares in line: this runs for every resting collider every step).
  static bool SameFieldBytes(const void* a, const void* b) {
    std::uint64_t x[3], y[3];
    std::memcpy(x, a, sizeof x);
    std::memcpy(y, b, sizeof y);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2])) == 0;
  }
  static_assert(kShapeFieldBytes == 3 * sizeof(std::uint64_t));

 private:
  friend class PhysicsWorld;
  // Where a registered collider stands in PhysicsWorld's lists.
  enum class Role : std::uint8_t { None, Loose, Indexed, Moving };

  bool ShapeCurrent() const {
    return shapeVersion_ != 0 && shapeTransform_->worldVersion() == shapeVersion_ &&
           SameFieldBytes(shapeFieldsAt_, shapeFields_);
  }
  void RefreshShape() const;

  std::uint32_t id_;
  int registryIndex_ = -1;
  // Where the collider was at the previous physics step, to sweep its path.
  physics::WorldShape last_;
  physics::Aabb lastBounds_{};
  bool hasLast_ = false;

  // PhysicsWorld's bookkeeping: which list the collider is in and where,
  // steps in a row it stood still while loose, and the body it moves with
  // as of a hierarchy epoch (bodyHolder_ is the Rigidbody or controller
  // found, so that one destroyed since is noticed).
  Role role_ = Role::None;
  int roleSlot_ = -1;
  int stillSteps_ = 0;
  mutable std::uint64_t bodyEpoch_ = 0;
  mutable const Component* bodyHolder_ = nullptr;
  mutable const GameObject* body_ = nullptr;

  // The cached world shape and the world version it was made at (0: none).
  mutable physics::WorldShape shape_;
  mutable physics::Aabb shapeBounds_{};
  mutable Vector3 shapeExtents_{};  // a box's half extents along x, y, z (boxExtents)
  mutable bool hasExtents_ = false;
  mutable std::uint64_t shapeVersion_ = 0;
  mutable const Transform* shapeTransform_ = nullptr;
  mutable const void* shapeFieldsAt_ = nullptr;  // ShapeFields()
  mutable unsigned char shapeFields_[kShapeFieldBytes] = {};
};

class BoxCollider : public Collider {
  TOLVAN_COMPONENT(BoxCollider, Collider)
 public:
  ShapeField<Vector3> center{};                // in the object's local space
  ShapeField<Vector3> size{Vector3{1, 1, 1}};  // in the object's local space
  TOLVAN_FIELDS(center, size)

  physics::WorldShape ComputeWorldShape() const override;

 protected:
  const void* ShapeFields() const override;  // center, size
  bool MovedCenterOnly(const Transform& t, Vector3& center) const override;

 private:
  // The turning and scale part of the world matrix the axes and half sizes
  // were last worked out from, with the size then: a box that has only
  // moved (a running squad's members) keeps them and needs a new centre only.
  mutable float linear_[9] = {};
  mutable Vector3 linearSize_{};
  mutable bool hasLinear_ = false;
  mutable std::uint64_t linearSeen_ = 0;  // the transform's linearVersion() then
  mutable Vector3 axes_[3];
  mutable Vector3 half_{};
};

class CapsuleCollider : public Collider {
  TOLVAN_COMPONENT(CapsuleCollider, Collider)
 public:
  ShapeField<Vector3> center{};
  ShapeField<float> radius = 0.5f;
  ShapeField<float> height = 2.0f;  // end to end, including both caps
  ShapeField<int> direction = 1;    // local axis of the capsule: 0 x, 1 y, 2 z
  TOLVAN_FIELDS(center, radius, height, direction)

  physics::WorldShape ComputeWorldShape() const override;

 protected:
  const void* ShapeFields() const override;  // center, radius, height, direction
};

}  // namespace engine
