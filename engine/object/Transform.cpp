#include "engine/object/Transform.h"

#include <algorithm>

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
}  // namespace

void Transform::MarkDirty() {
  // A transform is only cleaned after its parent (UpdateWorld asks the parent
  // first), and a new child is marked when it arrives, so below a dirty
  // transform everything is dirty already.
  if (dirty_) return;
  dirty_ = true;
  if (watched_) {
    watched_ = false;
    if (worldChangeHook_) worldChangeHook_(this);
  }
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!dirty_) return;
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Most objects turn neither themselves nor under their parent (a squad's
    // members): the product of two identities, normalised, is the identity
    // exactly, so it is not worked out.
    const Quaternion& parentRotation = parent_->rotation();
    worldRotation_ = IsIdentity(parentRotation) && IsIdentity(localRotation_)
                         ? Quaternion::identity()
                         : (parentRotation * localRotation_).normalized();
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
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
