#pragma once
// One frame of the game, always in this order:
//   1. input      platform events become this frame's input state
//      ui         canvases and layouts are brought up to date and widgets
//                 get this frame's pointer and keyboard events
//   2. physics    moves and trigger enters
//   3. updates    Start for new behaviours, then Update of every enabled one
//   4. routines   routines whose waits are over resume
//   5. tweens     tweens and game-time timers advance
//   6. late       LateUpdate ("after all updates")
//   7. http       finished HTTP requests are delivered
//   8. destroy    destroyed objects run their callbacks and are freed
//   9. render     overlay pass (OnGUI), then drawing (windowed only)
// Subsystems attach to the hooked stages; the others are built in.

#include <functional>

namespace engine {

enum class FrameStage { Input, UI, Physics, Tweens, Http, Render };

class FrameLoop {
 public:
  static void RunFrame(double realDelta);
  // Hooks of one stage run in the order they were added.
  static int AddHook(FrameStage stage, std::function<void()> hook);
  static void RemoveHook(int id);
  static void ClearHooks();
};

}  // namespace engine
