#pragma once
// The toolkit's place in the frame (installed as an engine module):
//   UI step (after input)   GUI labels reset; root canvases placed for the
//                           screen; layouts rebuilt; the draw list marked
//                           out of date; pointer events delivered.
//   render step             canvases placed and laid out again and the draw
//                           list marked out of date, so the window, which
//                           asks for it after this step, draws this frame's
//                           state (changes made by updates and tweens).
// The draw list itself is built when it is asked for (UIDrawList::Current():
// the window before drawing, the event system on a press or release), so a
// headless frame without a press builds none.
// UISystem::Refresh() does the placement and layout at once and marks the
// draw list out of date, for code and tests that need them in the middle of
// a frame.

namespace engine {

class UISystem {
 public:
  static void Refresh();
  static void UIStep();
  static void RenderStep();
  static void Reset();
};

}  // namespace engine
