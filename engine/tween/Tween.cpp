/*
 * Plays tweens, alone or on a sequence's timeline. Makers take a slot from the store and hand out
 * its index and generation, which Resolve turns back into data while the tween lives. Update
 * advances the tweens that no sequence owns, and Goto turns elapsed time into a loop and an eased
 * progress, which ApplyValue writes or RunSequence sweeps over the children. Start values are read
 * when play first gets past the delay, so make settings such as relative before that. Killed slots
 * keep their functions until Update or Clear resets them.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/log/Debug.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/tween/Path.h"

namespace engine::tween {

namespace {

// The order matters: Startup takes the kinds from Position to Path, FieldOfView apart, as ones
// whose target is a Transform. Keep a new transform kind inside that range.
enum class Kind : std::uint8_t {
  Delay,
  Float,
  Vector2,
  Vector3,
  Position,
  LocalPosition,
  PositionAxis,
  LocalPositionAxis,
  Rotation,
  LocalRotation,
  Scale,
  FieldOfView,
  Path,
  Sequence,
};

// A sequence loop starts "just before" its time 0, so items at 0 are reached.
constexpr float kBefore = -1e-4f;

struct Item {
  float at = 0;
  float span = 0;
  TweenId child{};  // no child: a callback
  std::function<void()> callback;
};

// Room every slot keeps for a path: a path of a few points, the points
// once more with its start, and its samples.
constexpr int kPathPoints = 8;
constexpr int kPathSamples = 10;

// State of one slot, shared by all kinds, each using the fields it needs. The store holds it by
// pointer, so it stays put when a callback makes new tweens and the slot list grows.
struct TweenData {
  TweenData() {
    waypoints.reserve(kPathPoints);
    path.Reserve(kPathPoints, kPathPoints * kPathSamples + 1);
  }
  // Raised at each kill so older handles stop matching; 0 is kept for the empty handle.
  std::uint32_t generation = 1;
  bool alive = false;
  bool started = false;
  bool paused = false;
  bool relative = false;
  bool ignoreTimeScale = false;
  bool nested = false;             // played by a sequence
  bool completedInParent = false;  // its sequence already ran its OnComplete this loop
  bool endFromEuler = false;
  bool hasTarget = false;
  Kind kind = Kind::Delay;
  int axis = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  float duration = 0;
  double elapsed = 0;
  Ref<Object> target;
  // The bare address is kept for comparing, so Kill can still match a target that has been
  // destroyed.
  const Object* targetId = nullptr;
  const Component* targetComponent = nullptr;
  // Start and end of single-number tweens. With relative set, f1 is an offset until Startup adds
  // f0.
  float f0 = 0, f1 = 0;
  Vector3 v0{}, v1{};
  Quaternion q0{}, q1{};
  std::function<float()> getF;
  std::function<void(float)> setF;
  std::function<Vector2()> get2;
  std::function<void(Vector2)> set2;
  std::function<Vector3()> get3;
  std::function<void(Vector3)> set3;
  std::function<void()> onComplete, onUpdate, callback;
  // Paths.
  std::vector<Vector3> waypoints;
  PathType pathType = PathType::CatmullRom;
  int resolution = 10;
  Path path;
  // Sequences. A deque keeps items in place while their callbacks run.
  std::deque<Item> items;
  // Where the last appended item begins, which is where Join puts the next tween.
  float lastStart = 0;
  float lastPos = kBefore;
  int lastCycle = -1;

  // Dropping the functions frees what they captured. generation is left alone, as going back would
  // let old handles match again, and clear() keeps the vectors' memory for the slot's next path.
  void Reset() {
    alive = started = paused = relative = ignoreTimeScale = nested = completedInParent = endFromEuler = hasTarget = false;
    kind = Kind::Delay;
    axis = 0;
    ease = kDefaultEase;
    loops = 1;
    loopType = LoopType::Restart;
    delay = duration = 0;
    elapsed = 0;
    target.reset();
    targetId = nullptr;
    targetComponent = nullptr;
    f0 = f1 = 0;
    v0 = v1 = {};
    q0 = q1 = {};
    getF = nullptr;
    setF = nullptr;
    get2 = nullptr;
    set2 = nullptr;
    get3 = nullptr;
    set3 = nullptr;
    onComplete = onUpdate = callback = nullptr;
    waypoints.clear();
    items.clear();
    lastStart = 0;
    lastPos = kBefore;
    lastCycle = -1;
  }
};

// Slots are reused; a killed tween's slot is freed only between updates, so
// a callback never runs from storage that is being reset.
struct Store {
  std::vector<std::unique_ptr<TweenData>> slots;
  std::vector<std::uint32_t> free;
  std::vector<std::uint32_t> active;  // created order; includes nested and dead until compacted
  std::vector<std::uint32_t> dying;
};

Store& S() {
  static Store* s = new Store();  // lives for the process; Clear() empties it
  return *s;
}

// Null for an empty handle, a dead tween or a slot now used by another tween, so calls through old
// handles do nothing.
TweenData* Resolve(TweenId id) {
  Store& s = S();
  if (id.generation == 0 || id.index >= s.slots.size()) return nullptr;
  TweenData* d = s.slots[id.index].get();
  return d->alive && d->generation == id.generation ? d : nullptr;
}

// A slot from the free list holds default values, like a new one, so just alive and kind need
// setting.
TweenId Create(Kind kind) {
  Store& s = S();
  std::uint32_t idx;
  if (!s.free.empty()) {
    idx = s.free.back();
    s.free.pop_back();
  } else {
    idx = static_cast<std::uint32_t>(s.slots.size());
    s.slots.push_back(std::make_unique<TweenData>());
  }
  TweenData& d = *s.slots[idx];
  d.alive = true;
  d.kind = kind;
  s.active.push_back(idx);
  return {idx, d.generation};
}

// hasTarget tells a tween whose target is gone from one that was given none, as target is null in
// both cases.
void SetTargetOf(TweenData& d, Object* target) {
  d.target = target;
  d.targetId = target;
  d.targetComponent = dynamic_cast<const Component*>(target);
  d.hasTarget = target != nullptr;
}

// Makes the tween unreachable at once but leaves its functions and items in place, since one of
// them may be running. A sequence's children die with it; ones already dead no longer resolve and
// are passed over.
void KillData(TweenData& d, std::uint32_t idx) {
  if (!d.alive) return;
  d.alive = false;
  // Skip 0 on wrap-around, as Resolve reads it as no tween.
  if (++d.generation == 0) d.generation = 1;
  S().dying.push_back(idx);
  for (Item& it : d.items)
    if (TweenData* c = Resolve(it.child)) KillData(*c, it.child.index);
}

// A sequence is judged by all its living children, so one lost target ends the whole sequence.
// Startup and ApplyValue use targets unchecked, so this is asked before a tween is played.
bool TargetsAlive(const TweenData& d) {
  if (d.hasTarget && !d.target) return false;
  for (const Item& it : d.items)
    if (const TweenData* c = Resolve(it.child))
      if (!TargetsAlive(*c)) return false;
  return true;
}

// True for the target itself, for a component of the game object go, or for a sequence with a
// matching child. The component is asked for its game object just while target is still set.
bool Matches(const TweenData& d, const Object* target, const GameObject* go) {
  if (d.hasTarget) {
    if (d.targetId == target) return true;
    if (go && d.targetComponent && d.target && d.targetComponent->gameObject() == go) return true;
  }
  for (const Item& it : d.items)
    if (const TweenData* c = Resolve(it.child))
      if (Matches(*c, target, go)) return true;
  return false;
}

Transform* TransformOf(TweenData& d) { return static_cast<Transform*>(d.target.get()); }

// Reads the start value (when the tween starts, after its delay).
void Startup(TweenData& d) {
  // Field-of-view tweens target a camera, not a transform.
  Transform* t = d.kind >= Kind::Position && d.kind <= Kind::Path && d.kind != Kind::FieldOfView ? TransformOf(d) : nullptr;
  switch (d.kind) {
    case Kind::Delay:
    case Kind::Sequence: return;
    case Kind::Float:
      d.f0 = d.getF ? d.getF() : 0.0f;
      // An offset becomes an end value here: starting at 2 with an offset of 3, f1 becomes 5.
      if (d.relative) d.f1 += d.f0;
      return;
    case Kind::Vector2:
      d.v0 = d.get2 ? Vector3(d.get2()) : Vector3{};
      break;
    case Kind::Vector3: d.v0 = d.get3 ? d.get3() : Vector3{}; break;
    case Kind::Position: d.v0 = t->position(); break;
    case Kind::LocalPosition: d.v0 = t->localPosition(); break;
    case Kind::Scale: d.v0 = t->localScale(); break;
    case Kind::PositionAxis:
      d.f0 = t->position()[d.axis];
      if (d.relative) d.f1 += d.f0;
      return;
    case Kind::LocalPositionAxis:
      d.f0 = t->localPosition()[d.axis];
      if (d.relative) d.f1 += d.f0;
      return;
    case Kind::FieldOfView: {
      auto* cam = static_cast<Camera*>(d.target.get());
      d.f0 = cam->fieldOfView;
      if (d.relative) d.f1 += d.f0;
      return;
    }
    case Kind::Rotation:
    case Kind::LocalRotation:
      d.q0 = d.kind == Kind::Rotation ? t->rotation() : t->localRotation();
      // Relative Euler angles are added to the current ones before converting, while a relative
      // quaternion is multiplied onto the start rotation.
      if (d.endFromEuler) d.q1 = Quaternion::Euler(d.relative ? d.q0.eulerAngles() + d.v1 : d.v1);
      else if (d.relative) d.q1 = (d.q0 * d.q1).normalized();
      return;
    case Kind::Path: {
      std::vector<Vector3>& pts = d.waypoints;
      Vector3 start = t->position();
      // The path starts where the transform is, unless the first waypoint is already within 0.0001
      // units of it (1e-8 is the squared distance); a doubled point would add a segment of almost
      // no length.
      if (pts.empty() || (pts.front() - start).sqrMagnitude() > 1e-8f) pts.insert(pts.begin(), start);
      d.path.Build(pts, d.pathType, d.resolution);
      return;
    }
  }
  if (d.relative) d.v1 += d.v0;
}

// Sets the value at eased progress e of loop `cycle`.
void ApplyValue(TweenData& d, float e, int cycle) {
  // Incremental loops build on each other: from 0 to 10, halfway through the third loop (cycle 2,
  // e 0.5), k is 2.5 and the value 25. Rotations and paths use e itself and so repeat.
  const float k = d.loopType == LoopType::Incremental ? static_cast<float>(cycle) + e : e;
  auto lerpF = [&] { return d.f0 + (d.f1 - d.f0) * k; };
  auto lerpV = [&] { return d.v0 + (d.v1 - d.v0) * k; };
  switch (d.kind) {
    case Kind::Delay:
    case Kind::Sequence: return;
    case Kind::Float:
      if (d.setF) d.setF(lerpF());
      return;
    case Kind::Vector2:
      if (d.set2) d.set2(static_cast<Vector2>(lerpV()));
      return;
    case Kind::Vector3:
      if (d.set3) d.set3(lerpV());
      return;
    case Kind::Position: TransformOf(d)->SetPosition(lerpV()); return;
    case Kind::LocalPosition: TransformOf(d)->SetLocalPosition(lerpV()); return;
    case Kind::Scale: TransformOf(d)->SetLocalScale(lerpV()); return;
    // Reads the position afresh and changes one axis, so tweens on the other axes of the same
    // transform can run at the same time.
    case Kind::PositionAxis: {
      Transform* t = TransformOf(d);
      Vector3 p = t->position();
      p[d.axis] = lerpF();
      t->SetPosition(p);
      return;
    }
    case Kind::LocalPositionAxis: {
      Transform* t = TransformOf(d);
      Vector3 p = t->localPosition();
      p[d.axis] = lerpF();
      t->SetLocalPosition(p);
      return;
    }
    case Kind::FieldOfView: static_cast<Camera*>(d.target.get())->fieldOfView = lerpF(); return;
    case Kind::Rotation: TransformOf(d)->SetRotation(Quaternion::SlerpUnclamped(d.q0, d.q1, e)); return;
    case Kind::LocalRotation: TransformOf(d)->SetLocalRotation(Quaternion::SlerpUnclamped(d.q0, d.q1, e)); return;
    case Kind::Path: TransformOf(d)->SetPosition(d.path.PointAt(e)); return;
  }
}

int LoopCount(const TweenData& d) { return d.loops < 0 ? -1 : std::max(d.loops, 1); }

// Declared early because sequences nest: Goto calls RunSequence, whose Sweep calls Goto on the
// children.
bool Goto(TweenData& d, double elapsed);

// Lets children complete again in the new loop and rewinds nested sequences at any depth. started
// stays set, so children replay from the start values they first read, not from where the last
// loop left them.
void RestartChildren(TweenData& s) {
  for (Item& it : s.items) {
    TweenData* c = Resolve(it.child);
    if (!c) continue;
    c->completedInParent = false;
    if (c->kind == Kind::Sequence) {
      c->lastCycle = -1;
      c->lastPos = kBefore;
      RestartChildren(*c);
    }
  }
}

// Moves a sequence's timeline from `from` to `to`: every item whose time
// range is touched gets its value, callbacks passed on the way run.
void Sweep(TweenData& s, float from, float to) {
  const bool forward = to >= from;
  const float lo = std::min(from, to), hi = std::max(from, to);
  const size_t n = s.items.size();
  for (size_t k = 0; k < n && k < s.items.size(); ++k) {
    // Backwards the items are visited last to first, so where two touched items move the same
    // thing, the one added earlier has the final say.
    Item& it = s.items[forward ? k : n - 1 - k];
    if (it.child.generation == 0) {
      // The edge just left is excluded and the one reached is included, so a callback on the
      // border of two steps runs once: with at = 1, the step from 0.9 to 1 runs it and the step
      // from 1 to 1.1 doesn't.
      bool passed = forward ? (from < it.at && it.at <= to) : (to <= it.at && it.at < from);
      if (passed && it.callback) it.callback();
      if (!s.alive) return;
      continue;
    }
    if (hi < it.at || lo > it.at + it.span) continue;
    TweenData* c = Resolve(it.child);
    if (!c) continue;
    // The clamp makes an item that was jumped over land on its end: at 2 with span 1, a sweep from
    // 1.9 to 3.5 gives 1.
    bool done = Goto(*c, std::clamp(to - it.at, 0.0f, it.span));
    if (c->alive && c->started && c->onUpdate) c->onUpdate();
    // The child isn't killed here, as a later loop or a backward sweep may play it again. The flag
    // stops its completion from running at each sweep that touches its end, and playing it back
    // from there clears the flag.
    if (forward && done && c->alive && !c->completedInParent) {
      c->completedInParent = true;
      if (c->callback) c->callback();
      if (c->alive && c->onComplete) c->onComplete();
    } else if (!forward && !done) {
      c->completedInParent = false;
    }
    if (!s.alive) return;
  }
}

void RunSequence(TweenData& s, float p, int cycle, bool backward) {
  if (s.lastCycle < 0) {
    s.lastCycle = cycle;
    // Begins 0.0001 outside the timeline, on the side the loop starts from, so callbacks exactly
    // on that edge count as passed.
    s.lastPos = backward ? s.duration - kBefore : kBefore;
  } else if (cycle != s.lastCycle) {
    // Finish the loop that ended, then begin the new one at its edge.
    bool wasBackward = s.loopType == LoopType::Yoyo && (s.lastCycle & 1);
    Sweep(s, s.lastPos, wasBackward ? 0.0f : s.duration);
    if (!s.alive) return;
    if (s.loopType == LoopType::Yoyo) {
      // Yoyo turns round on the edge itself: the sweep above already ran the callbacks there, and
      // starting outside it would run them twice.
      s.lastPos = backward ? s.duration : 0.0f;
    } else {
      // A loop that starts over needs its children rewound, and callbacks at 0 run again.
      RestartChildren(s);
      s.lastPos = kBefore;
    }
    s.lastCycle = cycle;
  }
  Sweep(s, s.lastPos, p);
  s.lastPos = p;
}

// Puts the tween at `elapsed` seconds since it began (its delay included).
// True once it has played all its loops.
bool Goto(TweenData& d, double elapsed) {
  if (elapsed < d.delay) return false;
  if (!d.started) {
    d.started = true;
    Startup(d);
  }
  const double length = d.duration;
  const int loops = LoopCount(d);
  // With delay 1, length 2 and 3 loops, elapsed 4.5 gives t 3.5, cycle 1 and local 1.5, so u is
  // 0.75, or 0.25 when Yoyo runs that loop backwards.
  const double t = elapsed - d.delay;
  int cycle = 0;
  double local = 0;
  bool done = false;
  // A tween of no length is done at once, endless or not; this also keeps 0 out of the divisions
  // below.
  if (length <= 0) {
    cycle = loops > 0 ? loops - 1 : 0;
    local = 0;
    done = true;
  } else if (loops > 0 && t >= loops * length - 1e-6) {
    // Stays in the last loop at its full length, where the division below would give the start of
    // one loop too many. The 1e-6 allows for rounding in the added-up time.
    cycle = loops - 1;
    local = length;
    done = true;
  } else {
    // The cap keeps the cast to int in range.
    cycle = static_cast<int>(std::min(std::floor(t / length), 1e9));
    local = t - cycle * length;
  }
  float u = length > 0 ? static_cast<float>(std::clamp(local / length, 0.0, 1.0)) : 1.0f;
  bool backward = d.loopType == LoopType::Yoyo && (cycle & 1);
  if (backward) u = 1 - u;
  float e = Evaluate(d.ease, u);
  if (d.kind == Kind::Sequence) RunSequence(d, e * d.duration, cycle, backward);
  else ApplyValue(d, e, cycle);
  return done;
}

// Jumps to the end (of the last loop; of the current one when endless).
void CompleteNow(TweenData& d) {
  // Completing before the delay is over still needs the start value, as relative ends are worked
  // out from it.
  if (!d.started) {
    d.started = true;
    Startup(d);
  }
  if (d.kind == Kind::Sequence) {
    if (d.lastCycle < 0) {
      d.lastCycle = 0;
      d.lastPos = kBefore;
    }
    bool backward = d.loopType == LoopType::Yoyo && (d.lastCycle & 1);
    Sweep(d, d.lastPos, backward ? 0.0f : d.duration);
    return;
  }
  int loops = LoopCount(d);
  int cycle = loops > 0 ? loops - 1 : 0;
  // An even number of Yoyo loops ends on a backward one, so the value set is then the start value.
  bool backward = d.loopType == LoopType::Yoyo && (cycle & 1);
  ApplyValue(d, Evaluate(d.ease, backward ? 0.0f : 1.0f), cycle);
}

// Kills a finished or completed tween, then runs its completion callbacks.
void Finish(TweenData& d, std::uint32_t idx) {
  // Killed first, so the callbacks find the tween inactive and can't finish it a second time. The
  // functions are still there to call, as the slot is reset later.
  KillData(d, idx);
  if (d.callback) d.callback();
  if (d.onComplete) d.onComplete();
}

Tween MakeTransformTween(Kind kind, Transform* t, float duration) {
  if (!IsAlive(t)) {
    Debug::LogWarning("tween: no transform to move");
    return {};
  }
  TweenId id = Create(kind);
  TweenData& d = *S().slots[id.index];
  d.duration = std::max(duration, 0.0f);
  SetTargetOf(d, t);
  Tween out;
  out.index = id.index;
  out.generation = id.generation;
  return out;
}

Tween AsTween(TweenId id) {
  Tween t;
  t.index = id.index;
  t.generation = id.generation;
  return t;
}

Tween AxisTween(Kind kind, Transform* t, int axis, float to, float duration) {
  Tween tw = MakeTransformTween(kind, t, duration);
  if (TweenData* d = Resolve(tw)) {
    d->axis = axis;
    d->f1 = to;
  }
  return tw;
}

Tween VectorTween(Kind kind, Transform* t, Vector3 to, float duration) {
  Tween tw = MakeTransformTween(kind, t, duration);
  if (TweenData* d = Resolve(tw)) d->v1 = to;
  return tw;
}

// Euler angles are kept as given, since relative ones need the start rotation; Startup turns them
// into q1, replacing the one set here.
Tween RotationTween(Kind kind, Transform* t, Quaternion to, Vector3 euler, bool fromEuler, float duration) {
  Tween tw = MakeTransformTween(kind, t, duration);
  if (TweenData* d = Resolve(tw)) {
    d->q1 = to.normalized();
    d->v1 = euler;
    d->endFromEuler = fromEuler;
  }
  return tw;
}

}  // namespace

// ---------------------------------------------------------------- handles

namespace detail {
bool IsActive(TweenId id) { return Resolve(id) != nullptr; }
bool IsPlaying(TweenId id) {
  TweenData* d = Resolve(id);
  return d && !d->paused;
}
void SetEase(TweenId id, Ease ease) {
  if (TweenData* d = Resolve(id)) d->ease = ease;
}
void SetLoops(TweenId id, int loops, LoopType type) {
  if (TweenData* d = Resolve(id)) {
    // A sequence needs a finite span for each child, so endless loops become one.
    d->loops = d->nested && loops < 0 ? 1 : loops;
    d->loopType = type;
  }
}
void SetDelay(TweenId id, float seconds) {
  if (TweenData* d = Resolve(id)) d->delay = std::max(seconds, 0.0f);
}
void SetRelative(TweenId id, bool relative) {
  if (TweenData* d = Resolve(id)) d->relative = relative;
}
void SetTarget(TweenId id, Object* target) {
  if (TweenData* d = Resolve(id)) SetTargetOf(*d, target);
}
void SetUpdate(TweenId id, bool ignoreTimeScale) {
  if (TweenData* d = Resolve(id)) d->ignoreTimeScale = ignoreTimeScale;
}
void OnComplete(TweenId id, std::function<void()> fn) {
  if (TweenData* d = Resolve(id)) d->onComplete = std::move(fn);
}
void OnUpdate(TweenId id, std::function<void()> fn) {
  if (TweenData* d = Resolve(id)) d->onUpdate = std::move(fn);
}
void SetPaused(TweenId id, bool paused) {
  if (TweenData* d = Resolve(id)) d->paused = paused;
}
// With complete set, a tween with a lost target is still just killed, as its end value has nowhere
// to go.
void Kill(TweenId id, bool complete) {
  TweenData* d = Resolve(id);
  if (!d) return;
  if (complete && TargetsAlive(*d)) {
    CompleteNow(*d);
    if (d->alive) Finish(*d, id.index);
    return;
  }
  KillData(*d, id.index);
}
float Duration(TweenId id, bool includeLoops) {
  TweenData* d = Resolve(id);
  if (!d) return 0;
  if (!includeLoops) return d->duration;
  return d->loops < 0 ? -1.0f : d->duration * static_cast<float>(LoopCount(*d));
}
float Elapsed(TweenId id) {
  TweenData* d = Resolve(id);
  return d ? static_cast<float>(d->elapsed) : 0.0f;
}
}  // namespace detail

// -------------------------------------------------------------- sequences

Sequence NewSequence() {
  TweenId id = Create(Kind::Sequence);
  // Linear keeps the timeline at an even speed; another ease would bend time for all the children
  // together.
  S().slots[id.index]->ease = Ease::Linear;
  Sequence s;
  s.index = id.index;
  s.generation = id.generation;
  return s;
}

namespace {
// Takes over a tween that hasn't begun: once it is nested, Update passes it by and the sequence
// drives it.
bool AddChild(TweenId seqId, Tween child, float at, bool join) {
  TweenData* s = Resolve(seqId);
  TweenData* c = Resolve(child);
  if (!s || s->kind != Kind::Sequence) return false;
  if (!c || c == s || c->nested || c->started) {
    Debug::LogWarning("tween: only a fresh tween can join a sequence");
    return false;
  }
  c->nested = true;
  if (c->loops < 0) c->loops = 1;  // an endless tween plays once inside a sequence
  // Measured once, here, so set the child's delay and loops before adding it. Delay 0.5, duration
  // 2 and 3 loops give 6.5.
  float span = c->delay + c->duration * static_cast<float>(LoopCount(*c));
  if (join) at = s->lastStart;
  s->items.push_back({at, span, child, nullptr});
  s->lastStart = at;
  s->duration = std::max(s->duration, at + span);
  return true;
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  if (TweenData* s = Resolve(*this)) AddChild(*this, tween, s->duration, false);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  AddChild(*this, tween, 0, true);
  return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
  TweenData* s = Resolve(*this);
  if (!s) return *this;
  // AddChild moves lastStart; putting it back makes a following Join pair with the last appended
  // tween, not the inserted one.
  float last = s->lastStart;
  if (AddChild(*this, tween, std::max(at, 0.0f), false)) s->lastStart = last;
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenData* s = Resolve(*this)) {
    // A Join after an interval starts with the interval: at duration 3, adding 2 gives lastStart 3
    // and duration 5.
    s->lastStart = s->duration;
    s->duration += std::max(seconds, 0.0f);
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (TweenData* s = Resolve(*this)) {
    seconds = std::max(seconds, 0.0f);
    for (Item& it : s->items) it.at += seconds;
    s->lastStart += seconds;
    s->duration += seconds;
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (TweenData* s = Resolve(*this)) s->items.push_back({s->duration, 0, TweenId{}, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  if (TweenData* s = Resolve(*this)) {
    at = std::max(at, 0.0f);
    s->items.push_back({at, 0, TweenId{}, std::move(fn)});
    // A callback past the end lengthens the sequence so that the timeline reaches it.
    s->duration = std::max(s->duration, at);
  }
  return *this;
}

// ---------------------------------------------------------------- makers

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
  // No target is set, so the tween plays on when objects its functions use are gone, unless
  // SetTarget ties it to one.
  TweenId id = Create(Kind::Float);
  TweenData& d = *S().slots[id.index];
  d.getF = std::move(getter);
  d.setF = std::move(setter);
  d.f1 = endValue;
  d.duration = std::max(duration, 0.0f);
  return AsTween(id);
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration) {
  TweenId id = Create(Kind::Vector2);
  TweenData& d = *S().slots[id.index];
  d.get2 = std::move(getter);
  d.set2 = std::move(setter);
  d.v1 = Vector3(endValue);
  d.duration = std::max(duration, 0.0f);
  return AsTween(id);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration) {
  TweenId id = Create(Kind::Vector3);
  TweenData& d = *S().slots[id.index];
  d.get3 = std::move(getter);
  d.set3 = std::move(setter);
  d.v1 = endValue;
  d.duration = std::max(duration, 0.0f);
  return AsTween(id);
}

Tween DoMove(Transform* t, Vector3 to, float d) { return VectorTween(Kind::Position, t, to, d); }
Tween DoMoveX(Transform* t, float to, float d) { return AxisTween(Kind::PositionAxis, t, 0, to, d); }
Tween DoMoveY(Transform* t, float to, float d) { return AxisTween(Kind::PositionAxis, t, 1, to, d); }
Tween DoMoveZ(Transform* t, float to, float d) { return AxisTween(Kind::PositionAxis, t, 2, to, d); }
Tween DoLocalMove(Transform* t, Vector3 to, float d) { return VectorTween(Kind::LocalPosition, t, to, d); }
Tween DoLocalMoveX(Transform* t, float to, float d) { return AxisTween(Kind::LocalPositionAxis, t, 0, to, d); }
Tween DoLocalMoveY(Transform* t, float to, float d) { return AxisTween(Kind::LocalPositionAxis, t, 1, to, d); }
Tween DoLocalMoveZ(Transform* t, float to, float d) { return AxisTween(Kind::LocalPositionAxis, t, 2, to, d); }
Tween DoRotate(Transform* t, Vector3 e, float d) { return RotationTween(Kind::Rotation, t, {}, e, true, d); }
Tween DoLocalRotate(Transform* t, Vector3 e, float d) { return RotationTween(Kind::LocalRotation, t, {}, e, true, d); }
Tween DoRotateQuaternion(Transform* t, Quaternion q, float d) {
  return RotationTween(Kind::Rotation, t, q, {}, false, d);
}
Tween DoLocalRotateQuaternion(Transform* t, Quaternion q, float d) {
  return RotationTween(Kind::LocalRotation, t, q, {}, false, d);
}
Tween DoScale(Transform* t, Vector3 to, float d) { return VectorTween(Kind::Scale, t, to, d); }
Tween DoScale(Transform* t, float to, float d) { return VectorTween(Kind::Scale, t, {to, to, to}, d); }

namespace {
Tween PathTween(Transform* t, const Vector3* first, const Vector3* last, float duration, PathType type,
                int resolution) {
  Tween tw = MakeTransformTween(Kind::Path, t, duration);
  if (TweenData* d = Resolve(tw)) {
    d->waypoints.assign(first, last);
    d->pathType = type;
    d->resolution = std::max(resolution, 1);
  }
  return tw;
}
}  // namespace

Tween DoPath(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type, int resolution) {
  return PathTween(t, waypoints.data(), waypoints.data() + waypoints.size(), duration, type, resolution);
}
Tween DoPath(Transform* t, std::initializer_list<Vector3> waypoints, float duration, PathType type, int resolution) {
  return PathTween(t, waypoints.begin(), waypoints.end(), duration, type, resolution);
}

Tween DoFieldOfView(Camera* camera, float to, float duration) {
  if (!IsAlive(camera)) {
    Debug::LogWarning("tween: no camera to change");
    return {};
  }
  TweenId id = Create(Kind::FieldOfView);
  TweenData& d = *S().slots[id.index];
  d.f1 = to;
  d.duration = std::max(duration, 0.0f);
  SetTargetOf(d, camera);
  return AsTween(id);
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  TweenId id = Create(Kind::Delay);
  TweenData& d = *S().slots[id.index];
  // The wait is stored as the duration, not the delay, so Duration and Elapsed tell how far along
  // it is, and the callback runs when the tween finishes.
  d.duration = std::max(delay, 0.0f);
  d.callback = std::move(callback);
  d.ignoreTimeScale = ignoreTimeScale;
  d.ease = Ease::Linear;
  return AsTween(id);
}

// ----------------------------------------------------------- the library

int Kill(const Object* target, bool complete) {
  if (!target) return 0;
  const GameObject* go = IsAlive(target) ? dynamic_cast<const GameObject*>(target) : nullptr;
  Store& s = S();
  int killed = 0;
  // The count is fixed up front: completing may run callbacks that make tweens, and those are left
  // alone.
  const size_t n = s.active.size();
  for (size_t i = 0; i < n; ++i) {
    std::uint32_t idx = s.active[i];
    TweenData& d = *s.slots[idx];
    // Nested tweens are reached through their sequence, so one matching child kills the whole
    // sequence, which counts as one.
    if (!d.alive || d.nested || !Matches(d, target, go)) continue;
    ++killed;
    TweenId id{idx, d.generation};
    detail::Kill(id, complete);
  }
  return killed;
}

bool IsTweening(const Object* target) {
  if (!target) return false;
  const GameObject* go = IsAlive(target) ? dynamic_cast<const GameObject*>(target) : nullptr;
  Store& s = S();
  for (std::uint32_t idx : s.active) {
    const TweenData& d = *s.slots[idx];
    if (d.alive && !d.nested && Matches(d, target, go)) return true;
  }
  return false;
}

int ActiveCount() {
  int n = 0;
  Store& s = S();
  for (std::uint32_t idx : s.active) {
    const TweenData& d = *s.slots[idx];
    if (d.alive && !d.nested) ++n;
  }
  return n;
}

void Update(float deltaTime, float unscaledDeltaTime) {
  Store& s = S();
  // Tweens made by callbacks during this pass start with the next one.
  const size_t n = s.active.size();
  // Goes by index, since a callback that makes tweens may reallocate the list.
  for (size_t i = 0; i < n; ++i) {
    std::uint32_t idx = s.active[i];
    TweenData& d = *s.slots[idx];
    if (!d.alive || d.nested) continue;
    if (!TargetsAlive(d)) {
      KillData(d, idx);  // its target is gone: die without a word
      continue;
    }
    if (d.paused) continue;
    d.elapsed += d.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
    bool done = Goto(d, d.elapsed);
    // Applying the value may run a setter or a sequence callback that kills this tween.
    if (!d.alive) continue;
    if (d.started && d.onUpdate) d.onUpdate();
    if (done && d.alive) Finish(d, idx);
  }
  // Drop finished and nested tweens from the list, then free dead slots.
  size_t w = 0;
  // Compacts in place, keeping the created order. Nested tweens leave the list for good, as their
  // sequence holds them by id.
  for (size_t r = 0; r < s.active.size(); ++r) {
    const TweenData& d = *s.slots[s.active[r]];
    if (d.alive && !d.nested) s.active[w++] = s.active[r];
  }
  s.active.resize(w);
  // The callbacks of this pass are over, so the functions can be destroyed and the slots handed
  // out again.
  for (std::uint32_t idx : s.dying) {
    s.slots[idx]->Reset();
    s.free.push_back(idx);
  }
  s.dying.clear();
}

// Ends all tweens without running their completion functions. Killing comes before the reset
// because it raises the generation, which makes handles still held elsewhere stale.
void Clear() {
  Store& s = S();
  for (std::uint32_t idx = 0; idx < s.slots.size(); ++idx) {
    TweenData& d = *s.slots[idx];
    if (d.alive) KillData(d, idx);
  }
  s.active.clear();
  s.dying.clear();
  s.free.clear();
  for (std::uint32_t idx = 0; idx < s.slots.size(); ++idx) {
    s.slots[idx]->Reset();
    s.free.push_back(idx);
  }
}

void Reserve(size_t tweens) {
  Store& s = S();
  // Counts free slots, not all slots, so tweens in play don't use up the room asked for.
  while (s.free.size() < tweens) {
    s.free.push_back(static_cast<std::uint32_t>(s.slots.size()));
    s.slots.push_back(std::make_unique<TweenData>());
  }
  s.free.reserve(s.slots.size());
  s.active.reserve(s.slots.size());
  s.dying.reserve(s.slots.size());
}

namespace {
void InstallTweens() {
  FrameLoop::AddHook(FrameStage::Tweens, [] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}
}  // namespace

}  // namespace engine::tween

TOLVAN_ENGINE_MODULE(Tweens, engine::tween::InstallTweens, engine::tween::Clear)
