/*
 * Runs countdowns, repeating timers and per-frame callbacks as coroutines on a component added to
 * a scene object. Each factory goes through Attach, then starts one of three routines, which share
 * the shape of calling update through Call, waiting a frame and repeating. Leaving the loop runs
 * complate and then Destroy, whereas an outside Destroy or a disable skips complate.
 */
#include "core/MonoTimer.h"

#include <algorithm>

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(MonoTimer)

namespace {
// Runs a timer callback; false when it threw (the timer then ends).
template <class F, class... A>
bool Call(const F& fn, A... args) {
  // An empty callback counts as success, so a timer given nullptr for update keeps running.
  if (!fn) return true;
  try {
    fn(args...);
    return true;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("MonoTimer update failed: ") + e.what());
  } catch (...) {
    Debug::LogError("MonoTimer update failed");
  }
  // The caller leaves its loop on false, so complate still runs after an update that threw.
  return false;
}
}  // namespace

MonoTimer* MonoTimer::Attach(GameObject* scope) {
  // A scope that is null or already destroyed is replaced by a new object, which the timer then
  // owns.
  bool own = !IsAlive(scope);
  if (own) scope = GameObject::Create("MonoTimer");
  MonoTimer* timer = scope->AddComponent<MonoTimer>();
  timer->isGlobalScope = own;
  return timer;
}

MonoTimer* MonoTimer::Start(float time, std::function<void(float)> update, std::function<void()> complate,
                            GameObject* Scope) {
  MonoTimer* timer = Attach(Scope);
  // Set before the routine starts, so Left() gives the full time even if the timer is ended just
  // below.
  timer->_left = time;
  // A timer on a hidden scope can never run: it ends at once, like one whose scope is hidden later.
  if (!timer->isActiveAndEnabled()) timer->Destroy();
  else timer->StartCoroutine(timer->Countdown(time, std::move(update), std::move(complate)));
  return timer;
}

MonoTimer* MonoTimer::Loop(float time, std::function<void()> update, std::function<void()> complate,
                           GameObject* Scope) {
  MonoTimer* timer = Attach(Scope);
  timer->_left = time;
  if (!timer->isActiveAndEnabled()) timer->Destroy();
  else timer->StartCoroutine(timer->Repeat(time, std::move(update), std::move(complate)));
  return timer;
}

MonoTimer* MonoTimer::FrameLoop(std::function<void()> update, std::function<void()> complate, GameObject* Scope) {
  MonoTimer* timer = Attach(Scope);
  if (!timer->isActiveAndEnabled()) timer->Destroy();
  else timer->StartCoroutine(timer->EveryFrame(std::move(update), std::move(complate)));
  return timer;
}

void MonoTimer::Destroy() {
  if (!alive()) return;
  if (isGlobalScope && gameObject()) engine::Destroy(gameObject());
  else engine::Destroy(static_cast<Component*>(this));
}

void MonoTimer::OnDisable() { Destroy(); }

Routine MonoTimer::Countdown(float time, std::function<void(float)> update, std::function<void()> complate) {
  _left = time;
  for (;;) {
    // With time 1 and frames of 0.4 s, _left goes 0.6, 0.2, 0 and update gets those values;
    // complate follows on the next frame.
    _left = std::max(_left - Time::deltaTime(), 0.0f);
    // A zero-length countdown is already over: report it as 0 left.
    if (!Call(update, time > 0 ? _left / time : 0.0f)) break;
    co_await NextFrame();
    if (_left <= 0) {
      if (complate) complate();
      Destroy();
      co_return;
    }
  }
  if (complate) complate();
  Destroy();
}

Routine MonoTimer::Repeat(float time, std::function<void()> update, std::function<void()> complate) {
  _left = time;
  for (;;) {
    // With time 1 and frames of 0.6 s, _left goes 0.4, then -0.2, which calls update and is
    // clamped to 0; the next frame starts again from 1. The overshoot is not carried over, and
    // update runs at most once per frame.
    if (_left <= 0) _left = time;
    _left -= Time::deltaTime();
    if (_left <= 0 && !Call(update)) break;
    _left = std::max(_left, 0.0f);
    co_await NextFrame();
  }
  if (complate) complate();
  Destroy();
}

Routine MonoTimer::EveryFrame(std::function<void()> update, std::function<void()> complate) {
  for (;;) {
    if (!Call(update)) break;
    co_await NextFrame();
  }
  if (complate) complate();
  Destroy();
}
