#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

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

PhysicsWorld::PhysicsWorld() { Reset(); }

void PhysicsWorld::Register(Collider* c) {
  if (c->registryIndex_ >= 0) return;
  c->registryIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(c);
  orderValid_ = false;
}

void PhysicsWorld::Unregister(Collider* c) {
  int i = c->registryIndex_;
  if (i < 0 || i >= static_cast<int>(colliders_.size()) || colliders_[i] != c) return;
  colliders_[i] = colliders_.back();
  colliders_[i]->registryIndex_ = i;
  colliders_.pop_back();
  c->registryIndex_ = -1;
  orderValid_ = false;
}

void PhysicsWorld::RegisterBody(Rigidbody* b) { bodies_.push_back(b); }
void PhysicsWorld::UnregisterBody(Rigidbody* b) { RemoveFrom(bodies_, b); }
void PhysicsWorld::RegisterController(CharacterController* c) { controllers_.push_back(c); }
void PhysicsWorld::UnregisterController(CharacterController* c) { RemoveFrom(controllers_, c); }

const GameObject* PhysicsWorld::BodyOf(const Collider* c) const {
  // There are few bodies, so compare each ancestor against all of them.
  for (const Transform* t = c->transform(); t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    for (const Rigidbody* b : bodies_)
      if (b->gameObject() == go && b->alive()) return go;
    for (const CharacterController* cc : controllers_)
      if (cc->gameObject() == go && cc->alive()) return go;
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
  orderValid_ = false;
  for (Collider* c : colliders_) c->hasLast_ = false;
}

void PhysicsWorld::Step(float dt) {
  IntegrateBodies(dt);
  GatherEntries(dt);
  FindPairs();
  DiffPairs();
  Dispatch();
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

  // The body's own solid colliders, and the solids around its path.
  ownScratch_.clear();
  shapeScratch_.clear();
  float thin = 1e9f;
  physics::Aabb own{};
  for (Collider* c : colliders_) {
    if (c->isTrigger || !c->alive() || !c->isActiveAndEnabled() || BodyOf(c) != self) continue;
    physics::WorldShape s = c->ComputeWorldShape();
    own = shapeScratch_.empty() ? s.bounds() : own.Union(s.bounds());
    thin = std::min(thin, s.thickness());
    ownScratch_.push_back(c);
    shapeScratch_.push_back(s);
  }
  if (shapeScratch_.empty()) {
    t->SetPosition(t->position() + motion);
    return;
  }
  physics::Aabb reach = own.Union({own.min + motion, own.max + motion}).Expanded(0.01f);
  solidScratch_.clear();
  for (Collider* c : colliders_) {
    if (c->isTrigger || !c->alive() || !c->isActiveAndEnabled()) continue;
    const GameObject* other = BodyOf(c);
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
    physics::WorldShape s = c->ComputeWorldShape();
    if (s.bounds().Overlaps(reach)) solidScratch_.push_back(s);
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
        for (const physics::WorldShape& solid : solidScratch_) {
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

void PhysicsWorld::GatherEntries(float dt) {
  entries_.clear();
  const float reach = maxSweepSpeed * std::max(dt, 0.0f) + 1e-4f;
  for (Collider* c : colliders_) {
    if (!c->alive() || !c->isActiveAndEnabled()) continue;
    Entry e;
    e.collider = c;
    e.shape = c->ComputeWorldShape();
    e.bounds = e.shape.bounds();
    e.sweep = {};
    if (c->hasLast_) {
      Vector3 d = e.shape.center - c->last_.center;
      if (d.sqrMagnitude() <= reach * reach) {
        e.sweep = d;
        e.bounds = e.bounds.Union(c->last_.bounds());
      }
    }
    c->last_ = e.shape;
    c->hasLast_ = true;
    e.body = BodyOf(c);
    e.thickness = e.shape.thickness();
    e.layer = c->gameObject()->layer();
    e.trigger = c->isTrigger;
    entries_.push_back(e);
  }
}

bool PhysicsWorld::SweptOverlap(const Entry& a, const Entry& b) {
  if (physics::Overlap(a.shape, b.shape)) return true;
  float moved = std::sqrt(std::max(a.sweep.sqrMagnitude(), b.sweep.sqrMagnitude()));
  if (moved <= 0) return false;
  // Samples closer than the two shapes are thick cannot step over each other.
  float spacing = std::max(0.5f * (a.thickness + b.thickness), 1e-3f);
  int n = std::clamp(static_cast<int>(std::ceil(moved / spacing)), 1, kMaxSweepSamples);
  for (int k = 0; k < n; ++k) {
    float back = 1.0f - static_cast<float>(k) / static_cast<float>(n);
    if (physics::Overlap(a.shape.Translated(a.sweep * -back), b.shape.Translated(b.sweep * -back))) return true;
  }
  return false;
}

void PhysicsWorld::FindPairs() {
  const int n = static_cast<int>(entries_.size());
  auto lowZ = [this](int i) { return entries_[i].bounds.min.z; };
  if (!orderValid_ || static_cast<int>(order_.size()) != n) {
    order_.resize(n);
    for (int i = 0; i < n; ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](int x, int y) { return lowZ(x) < lowZ(y); });
    orderValid_ = true;
  } else {
    // Things move little between steps: insertion sort of the old order.
    for (int i = 1; i < n; ++i) {
      int v = order_[i];
      float key = lowZ(v);
      int j = i - 1;
      while (j >= 0 && lowZ(order_[j]) > key) {
        order_[j + 1] = order_[j];
        --j;
      }
      order_[j + 1] = v;
    }
  }

  current_.clear();
  for (int oi = 0; oi < n; ++oi) {
    const Entry& a = entries_[order_[oi]];
    for (int oj = oi + 1; oj < n; ++oj) {
      const Entry& b = entries_[order_[oj]];
      if (b.bounds.min.z > a.bounds.max.z) break;
      if (!a.body && !b.body) continue;        // two static colliders never meet
      if (a.body == b.body) continue;          // nor two parts of one body
      if (!a.trigger && !b.trigger) continue;  // solid contacts are handled by the movers
      if (!a.bounds.Overlaps(b.bounds)) continue;
      if (!LayersCollide(a.layer, b.layer)) continue;
      if (!SweptOverlap(a, b)) continue;
      // The trigger side first, so its object hears of the contact first.
      bool aFirst = a.trigger || !b.trigger;
      const Entry& first = aFirst ? a : b;
      const Entry& second = aFirst ? b : a;
      current_.push_back({PairKey(a.collider->id(), b.collider->id()), first.collider, second.collider});
    }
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

namespace {
void InstallPhysics() {
  FrameLoop::AddHook(FrameStage::Physics, [] { PhysicsWorld::Get().Step(Time::deltaTime()); });
}
void ResetPhysics() { PhysicsWorld::Get().Reset(); }
}  // namespace

}  // namespace engine

TOLVAN_ENGINE_MODULE(Physics, engine::InstallPhysics, engine::ResetPhysics)
