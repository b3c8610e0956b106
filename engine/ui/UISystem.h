#pragma once
// The toolkit's place in the frame (installed as an engine module):
//   UI step (after input)   GUI labels reset; root canvases placed for the
//                           screen; layouts rebuilt; the draw list rebuilt;
//                           pointer events delivered.
//   render step             canvases placed and laid out again and the draw
//                           list rebuilt, so the window draws this frame's
//                           state (changes made by updates and tweens).
// UISystem::Refresh() does the placement, layout and draw list at once, for
// code and tests that need them in the middle of a frame.

namespace engine {

class UISystem {
 public:
  static void Refresh();
  static void UIStep();
  static void RenderStep();
  static void Reset();
};

}  // namespace engine
