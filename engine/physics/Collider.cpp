#include "engine/physics/Collider.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/object/ComponentRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

static_assert(sizeof(ShapeField<Vector3>) == 12 && sizeof(ShapeField<float>) == 4 && sizeof(ShapeField<int>) == 4);

TOLVAN_REGISTER_COMPONENT(BoxCollider)
TOLVAN_REGISTER_COMPONENT(CapsuleCollider)

namespace {
std::uint32_t g_nextColliderId = 1;

// Unit axis and length of a column of the object's world matrix.
void Column(const Matrix4x4& m, int c, Vector3& axis, float& scale, Vector3 fallback) {
  Vector3 v{m.m[c][0], m.m[c][1], m.m[c][2]};
  scale = v.magnitude();
  axis = scale > 1e-8f ? v / scale : fallback;
}

static_assert(sizeof(Vector3) == 12 && sizeof(float) == 4 && sizeof(int) == 4);
}  // namespace

Collider::Collider() : id_(g_nextColliderId++) {}

void Collider::OnEnable() {
  hasLast_ = false;  // a collider that appears is tested where it is, never swept
  PhysicsWorld::Get().Register(this);
}

void Collider::OnDisable() { PhysicsWorld::Get().Unregister(this); }

Rigidbody* Collider::attachedRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
  return nullptr;
}

void Collider::RefreshShape() const {
  shapeTransform_ = transform();
  shapeVersion_ = shapeTransform_->worldVersion();
  Vector3 movedCenter;
  if (hasExtents_ && shape_.kind == physics::WorldShape::Kind::Box && MovedCenterOnly(*shapeTransform_, movedCenter)) {
    // The same axes and half sizes as the cached box, so the same extents.
    shape_.center = movedCenter;
    shapeBounds_ = {movedCenter - shapeExtents_, movedCenter + shapeExtents_};
    shapeFieldsAt_ = ShapeFields();
    std::memcpy(shapeFields_, shapeFieldsAt_, kShapeFieldBytes);
    return;
  }
  physics::WorldShape next = ComputeWorldShape();
  // A box turned and sized as before has the same extents around its centre.
  if (hasExtents_ && next.kind == physics::WorldShape::Kind::Box && shape_.kind == next.kind &&
      std::memcmp(next.axis, shape_.axis, sizeof next.axis) == 0 &&
      std::memcmp(&next.half, &shape_.half, sizeof next.half) == 0) {
    shapeBounds_ = {next.center - shapeExtents_, next.center + shapeExtents_};
  } else {
    shapeBounds_ = next.bounds();
    hasExtents_ = next.kind == physics::WorldShape::Kind::Box;
    if (hasExtents_) shapeExtents_ = next.boxExtents();
  }
  shape_ = next;
  shapeFieldsAt_ = ShapeFields();
  std::memcpy(shapeFields_, shapeFieldsAt_, kShapeFieldBytes);
}

physics::WorldShape BoxCollider::ComputeWorldShape() const {
  const Matrix4x4& m = transform()->localToWorldMatrix();
  float linear[9];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) linear[c * 3 + r] = m.m[c][r];
  // Compared bit for bit, so the shape is exactly the one worked out in full.
  if (!hasLinear_ || std::memcmp(linear, linear_, sizeof linear) != 0 ||
      std::memcmp(&size, &linearSize_, sizeof size) != 0) {
    const Vector3 fallback[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int i = 0; i < 3; ++i) {
      float s;
      Column(m, i, axes_[i], s, fallback[i]);
      half_[i] = std::fabs(size[i]) * s * 0.5f;
    }
    std::memcpy(linear_, linear, sizeof linear);
    linearSize_ = size;
    hasLinear_ = true;
  }
  linearSeen_ = transform()->linearVersion();
  return physics::WorldShape::Box(m.MultiplyPoint3x4(center), axes_, half_);
}

bool BoxCollider::MovedCenterOnly(const Transform& t, Vector3& c) const {
  // An unchanged linear version means the turning part the axes and half
  // sizes were made from reads the same.
  if (!hasLinear_ || t.linearVersion() != linearSeen_ || std::memcmp(&size, &linearSize_, sizeof size) != 0)
    return false;
  // MultiplyPoint3x4's sums, in its order, written out here (once per
  // member and step).
  const Matrix4x4& m = t.localToWorldMatrix();
  const Vector3 p = center;
  const float w = 1;
  c = {m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0] * w,
       m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1] * w,
       m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2] * w};
  return true;
}

const void* BoxCollider::ShapeFields() const {
  assert(reinterpret_cast<const char*>(&size) == reinterpret_cast<const char*>(&center) + 12);
  return &center;
}

physics::WorldShape CapsuleCollider::ComputeWorldShape() const {
  const Matrix4x4& m = transform()->localToWorldMatrix();
  const int d = std::clamp(direction.get(), 0, 2);
  const Vector3 fallback[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  Vector3 axis;
  float along;
  Column(m, d, axis, along, fallback[d]);
  float across = 0;
  for (int i = 0; i < 3; ++i) {
    if (i == d) continue;
    Vector3 a;
    float s;
    Column(m, i, a, s, fallback[i]);
    across = std::max(across, s);
  }
  float r = std::fabs(radius) * across;
  float halfLine = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
  Vector3 c = m.MultiplyPoint3x4(center);
  return physics::WorldShape::Capsule(c - axis * halfLine, c + axis * halfLine, r);
}

const void* CapsuleCollider::ShapeFields() const {
  assert(reinterpret_cast<const char*>(&radius) == reinterpret_cast<const char*>(&center) + 12 &&
         reinterpret_cast<const char*>(&height) == reinterpret_cast<const char*>(&center) + 16 &&
         reinterpret_cast<const char*>(&direction) == reinterpret_cast<const char*>(&center) + 20);
  return &center;
}

}  // namespace engine
