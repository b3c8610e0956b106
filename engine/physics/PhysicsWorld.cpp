#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr int kMaxSweepSamples = 256;
constexpr int kMaxBodySubsteps = 64;
// A loose static joins the cells after standing still this many steps (one
// that moves every step stays loose instead of going in and out).
constexpr int kStillSteps = 2;
// A static longer along z than this many cells is kept out of them.
constexpr float kOversizedCells = 32;

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return;
  *it = list.back();
  list.pop_back();
}

bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool Same(Vector3 a, Vector3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool SameShape(const physics::WorldShape& a, const physics::WorldShape& b) {
  return a.kind == b.kind && Same(a.center, b.center) && Same(a.axis[0], b.axis[0]) && Same(a.axis[1], b.axis[1]) &&
         Same(a.axis[2], b.axis[2]) && Same(a.half, b.half) && Same(a.p0, b.p0) && Same(a.p1, b.p1) &&
         Same(a.radius, b.radius);
}

// The order of entries along z: by the low z of their bounds, then by id so
// that it is total (a NaN sorts last). Of two triggers that meet, the one
// earlier in this order hears of the contact first.
float SortZ(const physics::Aabb& b) { return b.min.z == b.min.z ? b.min.z : std::numeric_limits<float>::infinity(); }

// Runs a trigger callback on every enabled behaviour of the object.
void Notify(GameObject* go, Collider& other, bool enter) {
  Ref<GameObject> self(go);
  for (size_t i = 0; self && i < go->components().size(); ++i) {
    if (!other.alive()) return;
    auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
    if (!b || !b->isActiveAndEnabled()) continue;
    if (enter) b->OnTriggerEnter(other);
    else b->OnTriggerExit(other);
  }
}
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld* w = new PhysicsWorld();  // lives for the process
  return *w;
}

PhysicsWorld::PhysicsWorld() {
  Reset();
  Transform::SetWorldChangeHook(&PhysicsWorld::OnWorldChange);
}

// An indexed collider's transform (or an ancestor) moved or changed parent:
// its colliders are loosened at the next Sync. Colliders are looked up on
// the object, as a notice is rare (a resting static that starts to move).
void PhysicsWorld::OnWorldChange(const Transform* changed) {
  PhysicsWorld& w = Get();
  for (const auto& component : changed->gameObject()->components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (c && c->role_ == Collider::Role::Indexed && c->shapeTransform_ == changed) w.movedSlots_.push_back(c->roleSlot_);
  }
}

void PhysicsWorld::Register(Collider* c) {
  if (c->registryIndex_ >= 0) return;
  c->registryIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  JoinLoose(c);  // Sync sorts out whether it moves with a body
  ReserveStepLists();
}

// A level registers its colliders as it is built. The lists a step fills
// get room for twice as many then, so that a level's contacts (a crowd in
// several triggers at once, met for the first time late in a run) do not
// grow them mid-run. The two pair lists trade places every step, so both
// get the same room.
void PhysicsWorld::ReserveStepLists() {
  const size_t n = colliders_.size();
  if (n <= reservedFor_) return;
  reservedFor_ = std::max<size_t>(2 * n, 256);
  current_.reserve(reservedFor_);
  previous_.reserve(reservedFor_);
  events_.reserve(2 * reservedFor_);  // the pairs that start and those that end
  entries_.reserve(reservedFor_);
  order_.reserve(reservedFor_);
  crowdOrder_.reserve(reservedFor_);
  crowdStatics_.reserve(reservedFor_);
}

void PhysicsWorld::Unregister(Collider* c) {
  int i = c->registryIndex_;
  if (i < 0 || i >= static_cast<int>(colliders_.size()) || colliders_[i] != c) return;
  colliders_[i] = colliders_.back();
  colliders_[i]->registryIndex_ = i;
  colliders_.pop_back();
  c->registryIndex_ = -1;
  Leave(c);
}

// Adding or removing a body changes what BodyOf answers below it, so it
// counts as a hierarchy change. Statics below a new body start moving: they
// leave the cells (colliders already in the loose or moving lists have their
// body looked up again at every Sync).
void PhysicsWorld::RegisterBody(Rigidbody* b) {
  bodies_.push_back(b);
  bodyObjects_.push_back(b->gameObject());
  bodyHolders_.push_back(b);
  Transform::BumpHierarchyEpoch();
  LoosenSubtree(b->gameObject());
}

void PhysicsWorld::UnregisterBody(Rigidbody* b) {
  RemoveFrom(bodies_, b);
  ForgetHolder(b);
}

void PhysicsWorld::RegisterController(CharacterController* c) {
  controllers_.push_back(c);
  bodyObjects_.push_back(c->gameObject());
  bodyHolders_.push_back(c);
  Transform::BumpHierarchyEpoch();
  LoosenSubtree(c->gameObject());
}

void PhysicsWorld::UnregisterController(CharacterController* c) {
  RemoveFrom(controllers_, c);
  ForgetHolder(c);
}

void PhysicsWorld::ForgetHolder(const Component* holder) {
  for (size_t k = 0; k < bodyHolders_.size(); ++k)
    if (bodyHolders_[k] == holder) {
      bodyHolders_[k] = bodyHolders_.back();
      bodyObjects_[k] = bodyObjects_.back();
      bodyHolders_.pop_back();
      bodyObjects_.pop_back();
      break;
    }
  Transform::BumpHierarchyEpoch();
}

const GameObject* PhysicsWorld::BodyOf(const Collider* c) const {
  const std::uint64_t epoch = Transform::hierarchyEpoch();
  // Every body that is unregistered bumps the epoch first, so a cached
  // holder is still allocated when the epoch matches.
  if (c->bodyEpoch_ == epoch && (!c->bodyHolder_ || c->bodyHolder_->alive())) return c->body_;
  c->bodyEpoch_ = epoch;
  c->bodyHolder_ = nullptr;
  c->body_ = nullptr;
  // There are few bodies, so compare each ancestor against all of them.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    for (size_t k = 0; k < bodyObjects_.size(); ++k)
      if (bodyObjects_[k] == go && bodyHolders_[k]->alive()) {
        c->bodyHolder_ = bodyHolders_[k];
        c->body_ = go;
        return go;
      }
  }
  return nullptr;
}

void PhysicsWorld::Reset() {
  gravity = {0, -9.81f, 0};
  maxSweepSpeed = 60.0f;
  for (auto& row : matrix_) row = 0xFFFFFFFFu;
  current_.clear();
  previous_.clear();
  events_.clear();
  entries_.clear();
  order_.clear();
  for (Collider* c : colliders_) c->hasLast_ = false;
  // Without a previous place the statics are not where an indexed one must
  // be (tested at rest since the last step): take them out of the cells.
  for (const Indexed& r : indexed_)
    if (r.collider) {
      r.collider->role_ = Collider::Role::None;
      JoinLoose(r.collider);
    }
  for (Collider* c : loose_) c->stillSteps_ = 0;
  indexed_.clear();
  movedSlots_.clear();
  indexGaps_ = 0;
  cellStart_.clear();
  cellItems_.clear();
  oversized_.clear();
  cellCount_ = 0;
}

void PhysicsWorld::Step(float dt) {
  Sync();
  IntegrateBodies(dt);
  GatherEntries(dt);
  FindPairs();
  DiffPairs();
  Dispatch();
}

// ------------------------------------------------------------------ lists

void PhysicsWorld::Leave(Collider* c) {
  const int i = c->roleSlot_;
  switch (c->role_) {
    case Collider::Role::Indexed:
      indexed_[i] = {};
      ++indexGaps_;
      break;
    case Collider::Role::Loose:
    case Collider::Role::Moving: {
      auto& list = c->role_ == Collider::Role::Loose ? loose_ : moving_;
      list[i] = list.back();
      list[i]->roleSlot_ = i;
      list.pop_back();
      break;
    }
    case Collider::Role::None:
      break;
  }
  c->role_ = Collider::Role::None;
  c->roleSlot_ = -1;
}

void PhysicsWorld::JoinLoose(Collider* c) {
  Leave(c);
  c->role_ = Collider::Role::Loose;
  c->roleSlot_ = static_cast<int>(loose_.size());
  c->stillSteps_ = 0;
  loose_.push_back(c);
}

void PhysicsWorld::JoinMoving(Collider* c) {
  Leave(c);
  c->role_ = Collider::Role::Moving;
  c->roleSlot_ = static_cast<int>(moving_.size());
  moving_.push_back(c);
}

void PhysicsWorld::LoosenSubtree(const GameObject* root) {
  if (!root) return;
  buildScratch_.clear();
  root->GetComponentsInChildren<Collider>(buildScratch_, true);
  for (Collider* c : buildScratch_)
    if (c->role_ == Collider::Role::Indexed) JoinLoose(c);
  buildScratch_.clear();
}

void PhysicsWorld::Sync() {
  // Indexed statics that moved since the cells were built. A re-parented
  // collider always shows up here: SetParent marks the moved subtree dirty,
  // which sends the notices. That is why the hierarchy epoch alone never
  // sends the indexed ones to have their body looked up.
  for (int slot : movedSlots_)
    if (Collider* c = indexed_[slot].collider) JoinLoose(c);
  movedSlots_.clear();
  // Indexed statics whose shape fields changed, looked for only when some
  // shape field was assigned since the last look. This walks every indexed
  // collider, so it reads as little as it can: the record here and the
  // collider's shape fields.
  if (ShapeFieldWrites::count() != fieldWritesSeen_) {
    fieldWritesSeen_ = ShapeFieldWrites::count();
    const size_t n = indexed_.size();
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(indexed_[i + kAhead].fields);
      const Indexed& r = indexed_[i];
      if (r.collider && !Collider::SameFieldBytes(r.fields, r.snapshot)) JoinLoose(r.collider);
    }
  }
  // Loose colliders that now move with a body, and moving ones that no
  // longer do (re-parented, or their body went).
  // (BodyOf's cached answer is read here in line: this runs for every
  // moving and loose collider twice a step.)
  const std::uint64_t epoch = Transform::hierarchyEpoch();
  for (size_t i = 0; i < loose_.size();) {
    const Collider* c = loose_[i];
    if (c->bodyEpoch_ == epoch && !c->bodyHolder_) ++i;  // still no body
    else if (BodyOf(c)) JoinMoving(loose_[i]);            // takes it out of loose_
    else ++i;
  }
  for (size_t i = 0; i < moving_.size();) {
    const Collider* c = moving_[i];
    if (c->bodyEpoch_ == epoch && c->bodyHolder_ && c->bodyHolder_->alive()) ++i;  // the same body
    else if (!BodyOf(c)) JoinLoose(moving_[i]);
    else ++i;
  }
  if (IndexWanted()) BuildIndex();
}

bool PhysicsWorld::IndexWanted() const {
  const int indexed = static_cast<int>(indexed_.size()) - indexGaps_;
  int still = 0;
  for (const Collider* c : loose_) still += c->stillSteps_ >= kStillSteps;
  return still >= std::max(4, indexed / 32) || (indexGaps_ > 32 && indexGaps_ > indexed / 2);
}

void PhysicsWorld::BuildIndex() {
  // Every static standing still: those indexed, and the loose ones that
  // stood still for a few steps and were tested where they are now (so
  // their previous place is their place, as for any indexed one).
  buildScratch_.clear();
  for (const Indexed& r : indexed_)
    if (r.collider) buildScratch_.push_back(r.collider);
  for (size_t i = 0; i < loose_.size();) {
    Collider* c = loose_[i];
    if (c->stillSteps_ >= kStillSteps && c->hasLast_ && c->isActiveAndEnabled() && c->ShapeCurrent() &&
        SameShape(c->shape_, c->last_)) {
      Leave(c);
      buildScratch_.push_back(c);
    } else {
      ++i;
    }
  }
  // In memory order, which the check for changes in Sync walks fastest.
  std::sort(buildScratch_.begin(), buildScratch_.end());
  indexed_.resize(buildScratch_.size());
  for (size_t i = 0; i < buildScratch_.size(); ++i) {
    Collider* c = buildScratch_[i];
    c->worldShape();  // its own cache may hold a shape game code has since undone
    c->role_ = Collider::Role::Indexed;
    c->roleSlot_ = static_cast<int>(i);
    Indexed& r = indexed_[i];
    r.collider = c;
    r.fields = c->shapeFieldsAt_;
    static_assert(sizeof r.snapshot == Collider::kShapeFieldBytes);
    std::memcpy(r.snapshot, c->shapeFields_, sizeof r.snapshot);
    c->shapeTransform_->WatchWorldChange();
  }
  buildScratch_.clear();
  movedSlots_.clear();  // Sync took every notice before the slots changed
  indexGaps_ = 0;

  // Cells as long along z as most colliders (nine in ten are no longer),
  // so that a collider is in one or two cells, but not more cells than a few
  // per collider; colliders much longer than a cell (a floor under
  // everything) are kept aside and looked at by every lookup.
  cellItems_.clear();
  oversized_.clear();
  cellStart_.clear();
  cellCount_ = 0;
  lengthScratch_.clear();
  for (const Indexed& r : indexed_) {
    float len = r.collider->shapeBounds_.max.z - r.collider->shapeBounds_.min.z;
    if (std::isfinite(len)) lengthScratch_.push_back(len);
  }
  float cell = 1e-3f;
  if (!lengthScratch_.empty()) {
    auto most = lengthScratch_.begin() + lengthScratch_.size() * 9 / 10;
    std::nth_element(lengthScratch_.begin(), most, lengthScratch_.end());
    cell = std::max(*most, cell);
  }
  float z0 = std::numeric_limits<float>::max(), z1 = std::numeric_limits<float>::lowest();
  const float longest = cell * kOversizedCells;  // fixed before the cells may grow below
  auto inCells = [longest](const physics::Aabb& b) {
    return std::isfinite(b.min.z) && std::isfinite(b.max.z) && b.max.z - b.min.z <= longest;
  };
  for (size_t i = 0; i < indexed_.size(); ++i) {
    const physics::Aabb& b = indexed_[i].collider->shapeBounds_;
    if (inCells(b)) {
      z0 = std::min(z0, b.min.z);
      z1 = std::max(z1, b.max.z);
    } else {
      oversized_.push_back({b, static_cast<int>(i), -1});
    }
  }
  if (z0 > z1) return;
  const double maxCells = 4.0 * static_cast<double>(indexed_.size()) + 64;
  double span = static_cast<double>(z1) - z0;
  if (span / cell > maxCells) cell = static_cast<float>(span / maxCells);
  cellZ0_ = z0;
  cellInvSize_ = 1.0f / cell;
  cellCount_ = static_cast<int>(std::min(span / cell, maxCells)) + 1;
  cellStart_.assign(cellCount_ + 1, 0);
  for (const Indexed& r : indexed_) {
    const physics::Aabb& b = r.collider->shapeBounds_;
    if (!inCells(b)) continue;
    for (int k = CellOf(b.min.z), last = CellOf(b.max.z); k <= last; ++k) ++cellStart_[k + 1];
  }
  for (int k = 0; k < cellCount_; ++k) cellStart_[k + 1] += cellStart_[k];
  cellItems_.resize(cellStart_[cellCount_]);
  // Fill from the back of each cell so that cellStart_ ends up where it began.
  for (size_t i = 0; i < indexed_.size(); ++i) {
    const physics::Aabb& b = indexed_[i].collider->shapeBounds_;
    if (!inCells(b)) continue;
    const int first = CellOf(b.min.z);
    for (int k = first, last = CellOf(b.max.z); k <= last; ++k)
      cellItems_[--cellStart_[k + 1]] = {b, static_cast<int>(i), first};
  }
  // cellStart_[k + 1] now holds the start of cell k: shift back by one.
  for (int k = 0; k < cellCount_; ++k) cellStart_[k] = cellStart_[k + 1];
  cellStart_[cellCount_] = static_cast<int>(cellItems_.size());
}

int PhysicsWorld::CellOf(float z) const {
  float f = (z - cellZ0_) * cellInvSize_;
  if (!(f > 0)) return 0;  // also NaN
  if (f >= static_cast<float>(cellCount_ - 1)) return cellCount_ - 1;
  return static_cast<int>(f);
}

template <class F>
void PhysicsWorld::ForEachIndexed(const physics::Aabb& box, F&& visit) const {
  for (const CellItem& it : oversized_)
    if (it.bounds.Overlaps(box)) visit(it.slot, it.bounds);
  if (cellCount_ == 0 || !(box.min.z <= box.max.z)) return;  // NaN bounds overlap nothing
  const int c0 = CellOf(box.min.z), c1 = CellOf(box.max.z);
  for (int k = c0; k <= c1; ++k) {
    for (int j = cellStart_[k], end = cellStart_[k + 1]; j < end; ++j) {
      const CellItem& it = cellItems_[j];
      // A collider in several of these cells is reported from the first.
      if (std::max(it.firstCell, c0) != k || !it.bounds.Overlaps(box)) continue;
      visit(it.slot, it.bounds);
    }
  }
}

bool PhysicsWorld::ByRegistration(const Collider* a, const Collider* b) {
  return a->registryIndex_ < b->registryIndex_;
}

void PhysicsWorld::CollectSolids(const physics::Aabb& box, std::vector<Collider*>& out) {
  out.clear();
  ForEachIndexed(box, [&](int slot, const physics::Aabb&) {
    Collider* c = indexed_[slot].collider;
    if (c && !c->isTrigger && c->isActiveAndEnabled()) out.push_back(c);
  });
  for (const auto* list : {&loose_, &moving_})
    for (Collider* c : *list)
      if (!c->isTrigger && c->isActiveAndEnabled() && c->bounds().Overlaps(box)) out.push_back(c);
  std::sort(out.begin(), out.end(), ByRegistration);
}

void PhysicsWorld::FindSolids(const physics::Aabb& box, std::vector<Collider*>& out) {
  Sync();
  CollectSolids(box, out);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::IntegrateBodies(float dt) {
  if (dt <= 0) return;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* b = bodies_[i];
    if (!b->alive() || b->isKinematic || !b->gameObject()->activeInHierarchy()) continue;
    if (b->GetComponent<CharacterController>()) continue;  // the controller owns the motion
    if (b->useGravity) b->velocity_ += gravity * dt;
    MoveBody(b, dt);
  }
}

void PhysicsWorld::MoveBody(Rigidbody* body, float dt) {
  Transform* t = body->transform();
  const GameObject* self = body->gameObject();
  Vector3 motion = body->velocity_ * dt;

  // The body's own solid colliders (in registration order, as they push
  // out one after the other), and the solids around its path.
  ownScratch_.clear();
  for (Collider* c : moving_)
    if (!c->isTrigger && c->isActiveAndEnabled() && c->body_ == self) ownScratch_.push_back(c);
  std::sort(ownScratch_.begin(), ownScratch_.end(), ByRegistration);
  shapeScratch_.clear();
  float thin = 1e9f;
  physics::Aabb own{};
  for (Collider* c : ownScratch_) {
    const physics::WorldShape& s = c->worldShape();
    own = shapeScratch_.empty() ? c->shapeBounds_ : own.Union(c->shapeBounds_);
    thin = std::min(thin, s.thickness());
    shapeScratch_.push_back(s);
  }
  if (shapeScratch_.empty()) {
    t->SetPosition(t->position() + motion);
    return;
  }
  physics::Aabb reach = own.Union({own.min + motion, own.max + motion}).Expanded(0.01f);
  CollectSolids(reach, solidScratch_);
  solidShapes_.clear();
  for (Collider* c : solidScratch_) {
    const GameObject* other = c->role_ == Collider::Role::Moving ? c->body_ : nullptr;
    if (other == self) continue;
    if (other) {
      // Other dynamic bodies do not push this one.
      const Rigidbody* rb = other->GetComponent<Rigidbody>();
      if (rb && !rb->isKinematic && !other->GetComponent<CharacterController>()) continue;
    }
    bool layerOk = false;
    for (Collider* mine : ownScratch_)
      layerOk = layerOk || LayersCollide(mine->gameObject()->layer(), c->gameObject()->layer());
    if (!layerOk) continue;
    solidShapes_.push_back(c->worldShape());
  }

  int steps = std::clamp(static_cast<int>(std::ceil(motion.magnitude() / std::max(thin * 0.5f, 1e-3f))), 1,
                         kMaxBodySubsteps);
  Vector3 stepMotion = motion / static_cast<float>(steps);
  Vector3 offset{};
  Vector3& v = body->velocity_;
  for (int s = 0; s < steps; ++s) {
    offset += stepMotion;
    for (int round = 0; round < 4; ++round) {
      bool pushed = false;
      for (const physics::WorldShape& mine : shapeScratch_) {
        for (const physics::WorldShape& solid : solidShapes_) {
          Vector3 n;
          float depth;
          if (!physics::Penetration(mine.Translated(offset), solid, n, depth) || depth <= 0) continue;
          offset += n * (depth + 1e-4f);
          float into = Vector3::Dot(v, n);
          if (into < 0) v -= n * into;  // no bounce: the body stops against what it hit
          pushed = true;
        }
      }
      if (!pushed) break;
    }
  }
  if (offset != Vector3::zero()) t->SetPosition(t->position() + offset);
}

// ------------------------------------------------------------- triggers

void PhysicsWorld::AddEntry(Collider* c, const GameObject* body, float reach) {
  if (!c->alive() || !c->isActiveAndEnabled()) return;
  Entry& e = entries_.emplace_back();
  e.collider = c;
  e.shape = &c->worldShape();
  e.bounds = c->shapeBounds_;
  e.sweep = {};
  bool still = false;
  if (c->hasLast_) {
    // Only a static's standing still matters (for joining the cells).
    still = !body && SameShape(*e.shape, c->last_);
    Vector3 d = e.shape->center - c->last_.center;
    if (d.sqrMagnitude() <= reach * reach) {
      e.sweep = d;
      e.bounds = e.bounds.Union(c->lastBounds_);
    }
  }
  c->stillSteps_ = still ? c->stillSteps_ + 1 : 0;
  c->last_ = *e.shape;
  c->lastBounds_ = c->shapeBounds_;
  c->hasLast_ = true;
  e.body = body;
  e.thickness = e.shape->thickness();
  e.layer = c->gameObject()->layer();
  e.trigger = c->isTrigger;
}

void PhysicsWorld::GatherEntries(float dt) {
  // Indexed statics need no entry: they stand where they stood at the
  // previous step, so their path is their shape.
  entries_.clear();
  const float reach = maxSweepSpeed * std::max(dt, 0.0f) + 1e-4f;
  for (Collider* c : moving_) AddEntry(c, c->body_, reach);
  for (Collider* c : loose_) AddEntry(c, nullptr, reach);
}

bool PhysicsWorld::SweptOverlap(const Entry& a, const Entry& b) {
  if (physics::Overlap(*a.shape, *b.shape)) return true;
  float moved = std::sqrt(std::max(a.sweep.sqrMagnitude(), b.sweep.sqrMagnitude()));
  if (moved <= 0) return false;
  // Samples closer than the two shapes are thick cannot step over each other.
  float spacing = std::max(0.5f * (a.thickness + b.thickness), 1e-3f);
  int n = std::clamp(static_cast<int>(std::ceil(moved / spacing)), 1, kMaxSweepSamples);
  for (int k = 0; k < n; ++k) {
    float back = 1.0f - static_cast<float>(k) / static_cast<float>(n);
    if (physics::Overlap(a.shape->Translated(a.sweep * -back), b.shape->Translated(b.sweep * -back))) return true;
  }
  return false;
}

// `a` comes before `b` along z. The caller has checked the bounds.
void PhysicsWorld::AddPair(const Entry& a, const Entry& b) {
  if (!a.body && !b.body) return;        // two static colliders never meet
  if (a.body == b.body) return;          // nor two parts of one body
  if (!a.trigger && !b.trigger) return;  // solid contacts are handled by the movers
  if (!LayersCollide(a.layer, b.layer)) return;
  if (!SweptOverlap(a, b)) return;
  // The trigger side first, so its object hears of the contact first.
  bool aFirst = a.trigger || !b.trigger;
  const Entry& first = aFirst ? a : b;
  const Entry& second = aFirst ? b : a;
  current_.push_back({PairKey(a.collider->id(), b.collider->id()), first.collider, second.collider});
}

void PhysicsWorld::FindPairs() {
  current_.clear();
  const int n = static_cast<int>(entries_.size());
  auto before = [this](int x, int y) {
    const Entry& a = entries_[x];
    const Entry& b = entries_[y];
    float za = SortZ(a.bounds), zb = SortZ(b.bounds);
    return za < zb || (za == zb && a.collider->id() < b.collider->id());
  };

  // The colliders of the body with the most of them (a squad's members)
  // never meet each other, so they are only swept against the rest.
  const GameObject* crowd = nullptr;
  {
    constexpr int kTracked = 8;
    const GameObject* seen[kTracked];
    int counts[kTracked];
    int tracked = 0, most = 0;
    for (const Entry& e : entries_) {
      if (!e.body) continue;
      int k = 0;
      while (k < tracked && seen[k] != e.body) ++k;
      if (k == tracked) {
        if (tracked == kTracked) continue;
        seen[k] = e.body;
        counts[k] = 0;
        ++tracked;
      }
      if (++counts[k] > most) {
        most = counts[k];
        crowd = e.body;
      }
    }
  }
  order_.clear();
  crowdOrder_.clear();
  for (int i = 0; i < n; ++i) (entries_[i].body == crowd && crowd ? crowdOrder_ : order_).push_back(i);

  if (!order_.empty()) {
    std::sort(order_.begin(), order_.end(), before);
    std::sort(crowdOrder_.begin(), crowdOrder_.end(), before);
    // The rest among themselves.
    const int r = static_cast<int>(order_.size());
    for (int oi = 0; oi < r; ++oi) {
      const Entry& a = entries_[order_[oi]];
      for (int oj = oi + 1; oj < r; ++oj) {
        const Entry& b = entries_[order_[oj]];
        if (b.bounds.min.z > a.bounds.max.z) break;
        if (!a.bounds.Overlaps(b.bounds)) continue;
        AddPair(a, b);
      }
    }
    // The crowd against the rest: through both lists in order along z,
    // each pair found from whichever of the two comes first.
    const int m = static_cast<int>(crowdOrder_.size());
    int i = 0, j = 0;
    while (i < r && j < m) {
      if (before(order_[i], crowdOrder_[j])) {
        const Entry& a = entries_[order_[i++]];
        for (int k = j; k < m; ++k) {
          const Entry& b = entries_[crowdOrder_[k]];
          if (b.bounds.min.z > a.bounds.max.z) break;
          if (a.bounds.Overlaps(b.bounds)) AddPair(a, b);
        }
      } else {
        const Entry& a = entries_[crowdOrder_[j++]];
        for (int k = i; k < r; ++k) {
          const Entry& b = entries_[order_[k]];
          if (b.bounds.min.z > a.bounds.max.z) break;
          if (a.bounds.Overlaps(b.bounds)) AddPair(a, b);
        }
      }
    }
  }

  // Moving colliders against the indexed statics near them.
  auto againstStatic = [this](const Entry& a, const Entry& s) {
    if (!a.trigger && !s.trigger) return;
    float za = SortZ(a.bounds), zs = SortZ(s.bounds);
    if (za < zs || (za == zs && a.collider->id() < s.collider->id())) AddPair(a, s);
    else AddPair(s, a);
  };
  auto staticEntry = [this](int slot, const physics::Aabb& bounds, Entry& s) {
    Collider* c = indexed_[slot].collider;
    if (!c || !c->isActiveAndEnabled()) return false;
    s.collider = c;
    s.shape = &c->worldShape();
    s.bounds = bounds;
    s.sweep = {};
    s.body = nullptr;
    s.thickness = s.shape->thickness();
    s.layer = c->gameObject()->layer();
    s.trigger = c->isTrigger;
    return true;
  };
  // The crowd's members stand close together: the statics around all of
  // them are looked up once, then met member by member (the same pairs as
  // a lookup for each member, since a member's bounds lie inside the union).
  if (!crowdOrder_.empty()) {
    physics::Aabb all = entries_[crowdOrder_.front()].bounds;
    for (int k : crowdOrder_) all = all.Union(entries_[k].bounds);
    crowdStatics_.clear();
    ForEachIndexed(all, [&](int slot, const physics::Aabb& bounds) {
      Entry s;
      if (staticEntry(slot, bounds, s)) crowdStatics_.push_back(s);
    });
    for (int k : crowdOrder_) {
      const Entry& a = entries_[k];
      for (const Entry& s : crowdStatics_)
        if (a.bounds.Overlaps(s.bounds)) againstStatic(a, s);
    }
  }
  for (int i = 0; i < n; ++i) {
    const Entry& a = entries_[i];
    if (!a.body || (crowd && a.body == crowd)) continue;
    ForEachIndexed(a.bounds, [&](int slot, const physics::Aabb& bounds) {
      Entry s;
      if (staticEntry(slot, bounds, s)) againstStatic(a, s);
    });
  }
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void PhysicsWorld::DiffPairs() {
  events_.clear();
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j >= previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
      events_.push_back({current_[i].a, current_[i].b, true});
      ++i;
    } else if (i >= current_.size() || previous_[j].key < current_[i].key) {
      // Contacts that end because a collider went away end silently.
      const Pair& p = previous_[j];
      if (p.a && p.b && p.a->registryIndex_ >= 0 && p.b->registryIndex_ >= 0) events_.push_back({p.a, p.b, false});
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  std::swap(previous_, current_);
}

void PhysicsWorld::Dispatch() {
  // Callbacks may change anything, so they run after the step's own work.
  for (size_t k = 0; k < events_.size(); ++k) {
    Event& e = events_[k];
    if (!e.a || !e.b) continue;
    if (observer) observer(*e.a, *e.b, e.enter, observerContext);
    Notify(e.a->gameObject(), *e.b, e.enter);
    if (!e.a || !e.b) continue;
    Notify(e.b->gameObject(), *e.a, e.enter);
  }
  events_.clear();
}

// --------------------------------------------------------------- facade

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity; }
void Physics::SetGravity(Vector3 g) { PhysicsWorld::Get().gravity = g; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  auto& m = PhysicsWorld::Get().matrix_;
  if (ignore) {
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !PhysicsWorld::Get().LayersCollide(a, b);
}

float Physics::maxSweepSpeed() { return PhysicsWorld::Get().maxSweepSpeed; }
void Physics::SetMaxSweepSpeed(float s) { PhysicsWorld::Get().maxSweepSpeed = std::max(s, 0.0f); }
void Physics::Step(float dt) { PhysicsWorld::Get().Step(dt); }
void Physics::Reset() { PhysicsWorld::Get().Reset(); }
void Physics::SetContactObserver(ContactObserver observer, void* context) {
  PhysicsWorld::Get().observer = observer;
  PhysicsWorld::Get().observerContext = context;
}

namespace {
void InstallPhysics() {
  FrameLoop::AddHook(FrameStage::Physics, [] { PhysicsWorld::Get().Step(Time::deltaTime()); });
}
void ResetPhysics() { PhysicsWorld::Get().Reset(); }
}  // namespace

}  // namespace engine

TOLVAN_ENGINE_MODULE(Physics, engine::InstallPhysics, engine::ResetPhysics)
