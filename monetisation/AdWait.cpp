/*
 * Races a timer against the ad's answer: the first to arrive sets answered_, stops the timer,
 * hides the loading screen and calls complete. Reset must precede Start when the object is reused,
 * or the old answered_ swallows the new answer.
 */
#include "monetisation/AdWait.h"

#include <utility>

#include "ui/UIRoot.h"

using namespace engine;

void AdWait::Reset() {
  ClearTimer();
  answered_ = false;
}

void AdWait::Start(Behaviour* host, float seconds, Answer complete, const std::function<void(Answer)>& show,
                   std::function<void()> clearFormat) {
  clearFormat_ = std::move(clearFormat);
  UIRoot::Instance()->ShowLoadingUI();
  // The wait is a member of its host: alive exactly as long as the host.
  Ref<Behaviour> alive(host);
  timer_ = Timers::Start(seconds, [this, alive, complete] {
    if (alive) OnTimeout(complete);
  });
  // Asked once the timer is running, because show may answer at once and OnAnswer must then find a
  // timer to cancel.
  show([this, alive, complete](bool state) {
    if (alive) OnAnswer(state, complete);
  });
}

void AdWait::OnAnswer(bool state, const Answer& complete) {
  if (answered_) return;
  answered_ = true;
  ClearTimer();
  UIRoot::Instance()->HideLoadingUI();
  if (complete) complete(state);
}

void AdWait::OnTimeout(const Answer& complete) {
  if (answered_) return;
  answered_ = true;
  ClearTimer();
  // Dropped before complete runs, since complete may begin a new show that this would wipe.
  if (clearFormat_) clearFormat_();
  UIRoot::Instance()->HideLoadingUI();
  if (complete) complete(false);
}

void AdWait::ClearTimer() { Timers::Cancel(timer_); }
