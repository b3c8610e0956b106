#pragma once
// Position, rotation and scale relative to the parent, and the hierarchy.
// Sibling order is drawing order and search order.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/object/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
  TOLVAN_COMPONENT(Transform, Component)
 public:
  Transform() = default;
  ~Transform() override = default;

  // Local placement.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  // World placement.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  const Matrix4x4& localToWorldMatrix() const;
  // Changes whenever the world matrix is worked out anew, so a cache of
  // something derived from the world placement can tell it is still good.
  // (Reading it brings the world matrix up to date first.)
  std::uint64_t worldVersion() const {
    UpdateWorld();
    return worldVersion_;
  }
  // Changes whenever the world matrix changes other than in its
  // translation (see linearVersion_): a cache of something made from the
  // turning and scale part alone stays good while it reads the same.
  // (Reading it brings the world matrix up to date first.)
  std::uint64_t linearVersion() const {
    UpdateWorld();
    return linearVersion_;
  }
  // Changes whenever any transform anywhere changes parent: caches of
  // "which ancestor has X" stay good while it reads the same.
  static std::uint64_t hierarchyEpoch() { return hierarchyEpoch_; }
  // Counts as a hierarchy change (for components that others look up
  // through ancestors, such as bodies, being added or removed).
  static void BumpHierarchyEpoch() { ++hierarchyEpoch_; }
  // Asks for one notice (through the world-change hook) when this
  // transform's world placement next goes out of date: it moves, an
  // ancestor moves, or it changes parent. Physics uses it to leave resting
  // colliders alone until they change. (Brings the world matrix up to date
  // first: only a clean transform can go out of date.)
  void WatchWorldChange() const {
    UpdateWorld();
    watched_ = true;
  }
  using WorldChangeHook = void (*)(const Transform* changed);
  static void SetWorldChangeHook(WorldChangeHook hook) { worldChangeHook_ = hook; }
  // Kept with the world version it belongs to: placing many children of one
  // parent in world space inverts the parent's matrix once.
  const Matrix4x4& worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulers, Space space = Space::Self);

  void OnFieldsLoaded() override {
    localRotation_ = localRotation_.normalized();
    MarkDirty();
    OnTransformChanged();
  }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // worldPositionStays true keeps the world placement; false keeps the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Room for n children, so that parenting up to n objects here allocates nothing.
  void ReserveChildren(std::size_t n) { children_.reserve(n); }
  // Slash-separated path of child names, inactive children included. Empty
  // segments are ignored, so "Top/LookBtn/" finds "Top/LookBtn".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();

  // Serialised as part of templates ("localEulerAngles" is also accepted when reading).
  static auto tolvan_fields() {
    return std::make_tuple(Field<Transform, Vector3>{"localPosition", &Transform::localPosition_},
                           Field<Transform, Quaternion>{"localRotation", &Transform::localRotation_},
                           Field<Transform, Vector3>{"localScale", &Transform::localScale_});
  }

 protected:
  // Called after the local placement or the parent changed (RectTransform
  // uses it to keep its layout in step).
  virtual void OnTransformChanged() {}
  // Called after SetParent; by default the same as any other change.
  // RectTransform keeps its anchored position when the local one was kept.
  virtual void OnParentChanged(bool /*worldPositionStays*/) { OnTransformChanged(); }
  void MarkDirty();

 private:
  friend class World;
  friend class GameObject;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_{};
  mutable Quaternion worldRotation_{};
  mutable bool dirty_ = true;
  // Every child is dirty (and so everything below): marking this one need
  // not visit them. A child that is cleaned clears it; it starts false.
  mutable bool childrenDirty_ = false;
  mutable bool watched_ = false;
  mutable std::uint64_t worldVersion_ = 0;
  // A transform that only moved (a running squad and its members) keeps
  // what does not depend on its translation. The local matrix is kept with
  // the rotation and scale it was made from. linearVersion_ changes
  // whenever anything a child's world matrix gets from this one changes,
  // other than the translation: the world matrix but its translation, the
  // signs and finiteness of the translation (a child's turning part adds
  // the translation times zero), and the world rotation. A child whose own
  // rotation and scale are as before and whose parent's linearVersion_ is
  // the one it saw keeps its own turning part and works out its
  // translation only, with the same arithmetic as the full product.
  mutable Matrix4x4 local_{};
  mutable Quaternion localRotationUsed_{};
  mutable Vector3 localScaleUsed_{};
  mutable bool localKnown_ = false;
  mutable std::uint8_t translationClass_ = 0;
  mutable std::uint64_t linearVersion_ = 0;
  mutable std::uint64_t parentLinearSeen_ = 0;
  mutable Matrix4x4 inverseWorld_{};
  mutable std::uint64_t inverseVersion_ = 0;
  static inline std::uint64_t hierarchyEpoch_ = 1;
  static inline WorldChangeHook worldChangeHook_ = nullptr;

  void UpdateWorld() const {
    if (dirty_) RecomputeWorld();
  }
  void RecomputeWorld() const;
  std::vector<Transform*>& SiblingList();

};

}  // namespace engine
