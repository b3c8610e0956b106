#pragma once
// The rewarded video as the game's track parts and screens ask for it. The
// ad service (monetisation/) is above them, so it fills this seam at start-up
// instead of being included: VideoADPlayMgr::InstallVideoAdGate(). Until an
// opener is set, every request answers at once with "not watched", so a
// reward is never granted without an ad and nothing waits for one.

#include <functional>

namespace VideoAdGate {

// Called exactly once per request: true when the reward was earned.
using Answer = std::function<void(bool watched)>;
using Opener = std::function<void(Answer)>;

// Installs the opener of every later request; an empty one restores the
// default ("not watched" at once).
void Set(Opener opener);
bool IsSet();
// Asks for a rewarded video and calls `answer` with its outcome.
void Open(Answer answer);

}  // namespace VideoAdGate
