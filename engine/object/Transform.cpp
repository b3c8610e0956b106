#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/object/GameObject.h"
#include "engine/object/World.h"

namespace engine {

namespace {
// One counter for every transform, so a version is never repeated even by
// another transform at a reused address.
std::uint64_t NextWorldVersion() {
  static std::uint64_t next = 0;
  return ++next;
}

bool IsIdentity(const Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// The first three columns, bit for bit.
bool SameLinear(const Matrix4x4& a, const Matrix4x4& b) { return std::memcmp(a.m, b.m, sizeof(float) * 12) == 0; }

// What a child's first three columns take from the last column: each entry
// times zero, which is +0 or -0 by its sign, or NaN when it is not finite.
// The four signs, and a fifth bit for any entry not finite. (Every member
// of a moving squad works this out every step, hence the vector form.)
std::uint8_t TranslationClass(const Matrix4x4& m) {
#if defined(__SSE2__)
  const __m128 v = _mm_loadu_ps(m.m[3]);
  const __m128 zero = _mm_mul_ps(v, _mm_setzero_ps());
  const int signs = _mm_movemask_ps(v);
  const int notFinite = _mm_movemask_ps(_mm_cmpunord_ps(zero, zero));
  return static_cast<std::uint8_t>(signs | (notFinite ? 16 : 0));
#else
  std::uint32_t u[4];
  std::memcpy(u, m.m[3], sizeof u);
  constexpr std::uint32_t kExponent = 0x7f800000u;
  const std::uint32_t signs = (u[0] >> 31) | ((u[1] >> 31) << 1) | ((u[2] >> 31) << 2) | ((u[3] >> 31) << 3);
  const bool notFinite = ((~u[0] & kExponent) == 0) | ((~u[1] & kExponent) == 0) | ((~u[2] & kExponent) == 0) |
                         ((~u[3] & kExponent) == 0);
  return static_cast<std::uint8_t>(signs | (notFinite ? 16u : 0u));
#endif
}
}  // namespace

void Transform::MarkDirty() {
  // A transform is only cleaned after its parent (UpdateWorld asks the parent
  // first), and a new child is marked when it arrives, so below a dirty
  // transform everything is dirty already.
  if (dirty_) return;
  // Depth first, each object before its children and children in order (the
  // order the notices go out in), on a stack of its own rather than by
  // recursion: a squad's move marks every member and its parts.
  constexpr int kDepth = 512;
  Transform* stack[kDepth];
  int n = 0;
  stack[n++] = this;
  while (n > 0) {
    Transform* t = stack[--n];
    if (t->dirty_) continue;
    t->dirty_ = true;
    if (t->watched_) {
      t->watched_ = false;
      if (worldChangeHook_) worldChangeHook_(t);
    }
    // Children left dirty since they were last marked (a member's pose
    // meshes, which nothing reads headless) are not visited again.
    if (t->childrenDirty_) continue;
    t->childrenDirty_ = true;
    const std::vector<Transform*>& children = t->children_;
    for (size_t k = children.size(); k-- > 0;) {
      Transform* c = children[k];
      if (c->dirty_) continue;
      if (n < kDepth) {
        stack[n++] = c;
      } else {
        // Deeper than the stack: marked at once, ahead of its elder
        // siblings still on the stack (notices may go out in another order).
        c->MarkDirty();
      }
    }
  }
}

void Transform::RecomputeWorld() const {
  if (parent_) parent_->childrenDirty_ = false;  // this child is clean from here on
  // The local matrix: its turning part only when the rotation or scale
  // differs from the one it was made from (TRS puts the translation in the
  // last column and nowhere else).
  const bool localLinearSame =
      localKnown_ && SameBits(localRotation_, localRotationUsed_) && SameBits(localScale_, localScaleUsed_);
  if (localLinearSame) {
    local_.m[3][0] = localPosition_.x;
    local_.m[3][1] = localPosition_.y;
    local_.m[3][2] = localPosition_.z;
  } else {
    local_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localRotationUsed_ = localRotation_;
    localScaleUsed_ = localScale_;
    localKnown_ = true;
  }

  bool linearSame = false;  // all but the translation as before
  if (parent_) {
    const Matrix4x4& p = parent_->localToWorldMatrix();
    const std::uint64_t parentLinear = parent_->linearVersion_;
    if (localLinearSame && parentLinear != 0 && parentLinear == parentLinearSeen_) {
      // The product's first three columns and the rotation would come out
      // as they are; its last column is the parent times the local
      // translation, summed in the product's order.
      const Vector4 t = p * Vector4{local_.m[3][0], local_.m[3][1], local_.m[3][2], local_.m[3][3]};
      world_.m[3][0] = t.x;
      world_.m[3][1] = t.y;
      world_.m[3][2] = t.z;
      world_.m[3][3] = t.w;
      linearSame = true;
    } else {
      const Matrix4x4 next = p * local_;
      // Most objects turn neither themselves nor under their parent (a
      // squad's members): the product of two identities, normalised, is
      // the identity exactly, so it is not worked out.
      const Quaternion& parentRotation = parent_->worldRotation_;
      const Quaternion rotation = IsIdentity(parentRotation) && IsIdentity(localRotation_)
                                      ? Quaternion::identity()
                                      : (parentRotation * localRotation_).normalized();
      linearSame = linearVersion_ != 0 && SameLinear(next, world_) && SameBits(rotation, worldRotation_);
      world_ = next;
      worldRotation_ = rotation;
      parentLinearSeen_ = parentLinear;
    }
  } else {
    parentLinearSeen_ = 0;
    linearSame = linearVersion_ != 0 && localLinearSame;
    world_ = local_;
    worldRotation_ = localRotation_;
  }
  // Only children read the translation's class (a collider reads the
  // turning part alone); a child that arrives has seen no version of this one.
  if (!children_.empty()) {
    const std::uint8_t translation = TranslationClass(world_);
    // A NaN's payload would reach the children: anything not finite counts as a change.
    linearSame = linearSame && translation == translationClass_ && (translation & 16u) == 0;
    translationClass_ = translation;
  }
  if (!linearSame) linearVersion_ = NextWorldVersion();
  dirty_ = false;
  worldVersion_ = NextWorldVersion();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
  UpdateWorld();
  if (inverseVersion_ != worldVersion_) {
    inverseWorld_ = world_.inverse();
    inverseVersion_ = worldVersion_;
  }
  return inverseWorld_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
  OnTransformChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  MarkDirty();
  OnTransformChanged();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
  OnTransformChanged();
}

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::Self) delta = TransformDirection(delta);
  SetPosition(position() + delta);
}

void Transform::Rotate(Vector3 eulers, Space space) {
  Quaternion r = Quaternion::Euler(eulers);
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * r);
  } else {
    Quaternion w = rotation();
    SetRotation(r * w);
  }
}

std::vector<Transform*>& Transform::SiblingList() {
  return parent_ ? parent_->children_ : World::Get().RootList(gameObject());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  Vector3 wp{};
  Quaternion wr{};
  Vector3 ws{};
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  auto& oldList = SiblingList();
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  GameObject* go = gameObject();
  parent_ = parent;
  if (!parent_) {
    World::Get().RootList(go).push_back(this);
  } else {
    parent_->children_.push_back(this);
  }
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * wr).normalized() : wr;
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  MarkDirty();
  parentLinearSeen_ = 0;  // the new parent's matrix has not been seen
  BumpHierarchyEpoch();
  OnParentChanged(worldPositionStays);
  // Moving under an inactive parent (or out from under one) changes activity.
  World::Get().UpdateHierarchyActivity(go);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view seg = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (!seg.empty()) {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->alive() && c->gameObject()->name == seg) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return cur == this ? (path.find_first_not_of('/') == std::string_view::npos ? const_cast<Transform*>(this) : nullptr)
                     : const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  auto& list = const_cast<Transform*>(this)->SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace engine
