#pragma once
// What the two pacing managers share: one wait for a full-screen ad,
// covered by the loading screen and answered exactly once, with the ad's
// answer or, after a number of seconds of game time, with false (the
// format's pending show is then dropped, so a late answer reaches no one).

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/tween/Timer.h"

class AdWait {
 public:
  using Answer = std::function<void(bool)>;

  // Forgets an earlier wait: its timer stops and a late answer counts again.
  void Reset();
  // Shows the loading screen, starts the timer and asks for the ad with
  // show(answer). The wait ends with its host; clearFormat() drops the
  // format's pending show on a timeout.
  void Start(engine::Behaviour* host, float seconds, Answer complete, const std::function<void(Answer)>& show,
             std::function<void()> clearFormat);
  void ClearTimer();
  bool IsWaiting() const { return !answered_ && engine::Timers::IsPending(timer_); }

 private:
  void OnAnswer(bool state, const Answer& complete);
  void OnTimeout(const Answer& complete);

  engine::TimerHandle timer_;
  bool answered_ = false;
  std::function<void()> clearFormat_;
};
