#pragma once
// Frame-driven timers tied to a scene object (the scope). A timer reports
// progress every frame and ends with its scope: when the scope is
// deactivated (or the timer disabled) the timer destroys itself and its
// completion never runs. Without a scope a timer makes its own object and
// destroys it when it ends.
//
//   MonoTimer::Start(10, nullptr, [this] { ShowSkip(); }, gameObject());

#include <functional>

#include "engine/object/GameObject.h"

class MonoTimer : public engine::Behaviour {
  TOLVAN_COMPONENT(MonoTimer, engine::Behaviour)
 public:
  // A countdown of `time` seconds: update(remaining fraction) every frame,
  // from the frame of the call, the last time with 0; complate one frame later.
  static MonoTimer* Start(float time, std::function<void(float)> update, std::function<void()> complate,
                          engine::GameObject* Scope = nullptr);
  // Calls update every `time` seconds, never ending by itself.
  static MonoTimer* Loop(float time, std::function<void()> update, std::function<void()> complate,
                         engine::GameObject* Scope = nullptr);
  // Calls update every frame, never ending by itself.
  static MonoTimer* FrameLoop(std::function<void()> update, std::function<void()> complate,
                              engine::GameObject* Scope = nullptr);

  // Ends the timer now without its completion: destroys its own object when
  // it made one, otherwise only this component.
  void Destroy();

  float Left() const { return _left; }
  bool isGlobalScope = false;

  void OnDisable() override;

 private:
  static MonoTimer* Attach(engine::GameObject* scope);
  engine::Routine Countdown(float time, std::function<void(float)> update, std::function<void()> complate);
  engine::Routine Repeat(float time, std::function<void()> update, std::function<void()> complate);
  engine::Routine EveryFrame(std::function<void()> update, std::function<void()> complate);

  float _left = 0;
};
