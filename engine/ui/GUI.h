#pragma once
// The immediate-mode overlay: behaviours call GUI::Label from OnGUI every
// frame they want a label; the labels of a frame are drawn after the
// canvases and dropped at the next frame's UI step.
//
// GUI rectangles are in screen pixels with the origin at the TOP-left
// corner and y growing downwards (the usual overlay convention), unlike the
// bottom-left screen points of the pointer. The text is drawn with the
// default font from the rectangle's top-left corner, wrapped to its width.

#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

struct GUILabel {
  Rect rect;  // top-left origin, y down
  std::string text;
  int fontSize = 14;
  Color color{1, 1, 1, 1};
};

class GUI {
 public:
  static void Label(Rect rect, std::string text, int fontSize = 14, Color color = Color::white());
  // The labels recorded since the last UI step, in call order.
  static const std::vector<GUILabel>& labels();
  static void BeginFrame();
};

}  // namespace engine
