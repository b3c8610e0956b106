#pragma once
// Opens a rewarded video for a reward the player chose and answers exactly
// once: true when the reward was earned (or ads are off), false otherwise,
// giving up after m_waitTime seconds of game time.

#include <functional>

#include "core/MonoSingleton.h"
#include "monetisation/AdWait.h"

class VideoADPlayMgr : public MonoSingleton<VideoADPlayMgr> {
  TOLVAN_COMPONENT(VideoADPlayMgr, MonoSingleton<VideoADPlayMgr>)
 public:
  int m_waitTime = 15;

  void Open(std::function<void(bool)> complete);
  // Makes this manager answer the game's rewarded-video requests
  // (core/VideoAdGate.h). Runs once at start-up on its own; calling it again
  // changes nothing.
  static void InstallVideoAdGate();
  void ClearTimer();
  bool IsWaiting() const { return m_wait.IsWaiting(); }

  void OnDestroy() override;

 private:
  AdWait m_wait;
};
