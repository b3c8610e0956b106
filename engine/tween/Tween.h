#pragma once
// Tweens: values that move from where they are to an end value over a
// duration, along an easing curve, advanced once per frame in game time
// (the tweens stage of the frame loop).
//
//   using namespace engine::tween;
//   DoLocalMoveY(transform, y + 0.6f, 1.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
//   DoScale(target, 1.2f, 0.2f).OnComplete([=] { DoScale(target, 1.0f, 0.2f).SetDelay(0.2f); });
//   Sequence s = NewSequence();
//   s.Append(DoLocalMoveX(finger, -340, 1)).Append(DoLocalMoveX(finger, 0, 1)).SetLoops(-1);
//   Kill(transform);  // stops every tween of that transform, without completing them
//
// The start value is read when a tween starts (after its delay), so tweens
// chained in callbacks start from where the previous one ended. A tween of a
// transform or camera belongs to it: it dies silently (no callbacks) when
// its target is destroyed, and Kill(target) finds it. A sequence whose
// tween's target is destroyed dies silently too. Handles are small values;
// a handle of a finished or killed tween is harmless and reads as inactive.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/object/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class Transform;
class Camera;
class GameObject;
}  // namespace engine

namespace engine::tween {

enum class LoopType {
  Restart,     // every loop starts again from the start value
  Yoyo,        // every other loop plays backwards
  Incremental  // every loop continues from where the previous one ended
};

enum class PathType { Linear, CatmullRom };

struct TweenId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: no tween
};

namespace detail {
bool IsActive(TweenId id);
bool IsPlaying(TweenId id);
void SetEase(TweenId id, Ease ease);
void SetLoops(TweenId id, int loops, LoopType type);
void SetDelay(TweenId id, float seconds);
void SetRelative(TweenId id, bool relative);
void SetTarget(TweenId id, Object* target);
void SetUpdate(TweenId id, bool ignoreTimeScale);
void OnComplete(TweenId id, std::function<void()> fn);
void OnUpdate(TweenId id, std::function<void()> fn);
void SetPaused(TweenId id, bool paused);
void Kill(TweenId id, bool complete);
float Duration(TweenId id, bool includeLoops);
float Elapsed(TweenId id);
}  // namespace detail

// Settings shared by tweens and sequences; each returns the handle for chaining.
template <class Self>
class TweenControls : public TweenId {
 public:
  // True until the tween completes or is killed.
  bool IsActive() const { return detail::IsActive(*this); }
  bool IsPlaying() const { return detail::IsPlaying(*this); }
  Self& SetEase(Ease ease) { return Do(detail::SetEase, ease); }
  // loops: how many times it plays (-1: endlessly).
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    detail::SetLoops(*this, loops, type);
    return self();
  }
  // Seconds to wait before starting (once, not before every loop).
  Self& SetDelay(float seconds) { return Do(detail::SetDelay, seconds); }
  // The end value is an offset from the start value ("move by").
  Self& SetRelative(bool relative = true) { return Do(detail::SetRelative, relative); }
  // Ties the tween to an object: it dies with it and Kill(object) finds it.
  Self& SetTarget(Object* target) { return Do(detail::SetTarget, target); }
  // Advance in real time instead of game time.
  Self& SetUpdate(bool ignoreTimeScale) { return Do(detail::SetUpdate, ignoreTimeScale); }
  Self& OnComplete(std::function<void()> fn) { return Do(detail::OnComplete, std::move(fn)); }
  // After every update of the value.
  Self& OnUpdate(std::function<void()> fn) { return Do(detail::OnUpdate, std::move(fn)); }
  Self& Pause() { return Do(detail::SetPaused, true); }
  Self& Play() { return Do(detail::SetPaused, false); }
  // Stops it; with complete, it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false) const { detail::Kill(*this, complete); }
  void Complete() const { detail::Kill(*this, true); }
  // Seconds of one loop, or of all loops (-1 when endless); 0 when inactive.
  float Duration(bool includeLoops = true) const { return detail::Duration(*this, includeLoops); }
  // Seconds since it began, its delay included.
  float Elapsed() const { return detail::Elapsed(*this); }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  template <class F, class A>
  Self& Do(F f, A&& a) {
    f(*this, std::forward<A>(a));
    return self();
  }
};

class Tween : public TweenControls<Tween> {};

// Tweens placed on a timeline. Tweens added to a sequence are played by it
// and no longer on their own; callbacks run when the timeline passes them.
class Sequence : public TweenControls<Sequence> {
 public:
  // After everything added so far.
  Sequence& Append(Tween tween);
  // At the same time as the last appended or joined item.
  Sequence& Join(Tween tween);
  // At a fixed time from the sequence's start.
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  // Moves everything later by seconds.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  operator Tween() const {
    Tween t;
    t.index = index;
    t.generation = generation;
    return t;
  }
};

Sequence NewSequence();

// Generic values through a getter and a setter (for any property).
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration);

// Transform tweens (the transform is the target).
Tween DoMove(Transform* t, Vector3 to, float duration);
Tween DoMoveX(Transform* t, float to, float duration);
Tween DoMoveY(Transform* t, float to, float duration);
Tween DoMoveZ(Transform* t, float to, float duration);
Tween DoLocalMove(Transform* t, Vector3 to, float duration);
Tween DoLocalMoveX(Transform* t, float to, float duration);
Tween DoLocalMoveY(Transform* t, float to, float duration);
Tween DoLocalMoveZ(Transform* t, float to, float duration);
// Rotations take the shortest way to the end rotation.
Tween DoRotate(Transform* t, Vector3 eulerAngles, float duration);
Tween DoLocalRotate(Transform* t, Vector3 eulerAngles, float duration);
Tween DoRotateQuaternion(Transform* t, Quaternion to, float duration);
Tween DoLocalRotateQuaternion(Transform* t, Quaternion to, float duration);
Tween DoScale(Transform* t, Vector3 to, float duration);
Tween DoScale(Transform* t, float to, float duration);
// Moves the world position through the waypoints at an even speed. The path
// starts where the transform is when the tween starts (a first waypoint at
// that same place is not repeated). A Catmull-Rom path is sampled with
// `resolution` points per segment to measure its length.
// The waypoints are copied into storage the tween keeps, so a path of a few
// points allocates nothing once the tweens are warm.
Tween DoPath(Transform* t, const std::vector<Vector3>& waypoints, float duration,
             PathType type = PathType::CatmullRom, int resolution = 10);
Tween DoPath(Transform* t, std::initializer_list<Vector3> waypoints, float duration,
             PathType type = PathType::CatmullRom, int resolution = 10);

// A camera's vertical field of view (the camera is the target).
Tween DoFieldOfView(Camera* camera, float to, float duration);

// Calls back once after a delay; a tween with no target, so only killing
// its handle cancels it.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

// Kills every tween (and every sequence holding a tween) whose target is
// `target`, or a component of the object `target`. With complete they first
// jump to their end and run OnComplete. Returns how many were killed.
int Kill(const Object* target, bool complete = false);
bool IsTweening(const Object* target);
// Tweens and sequences running on their own (not inside a sequence).
int ActiveCount();

// Advances every tween: the frame loop's tweens stage.
void Update(float deltaTime, float unscaledDeltaTime);
// Kills every tween silently and frees their storage.
void Clear();
// Makes slots until at least `tweens` are free, with room in the running
// lists for them all: that many tweens started at once then allocate
// nothing (a level load calls it).
void Reserve(size_t tweens);

}  // namespace engine::tween
