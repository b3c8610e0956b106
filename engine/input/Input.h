#pragma once
// The primary pointer (touch or left mouse button) and typed text, as seen
// during one frame. Screen positions are in pixels with the origin at the
// bottom-left corner.

#include <string>

#include "engine/math/Vector.h"

namespace engine {

class Input {
 public:
  // Button 0 is the primary pointer.
  static bool GetMouseButtonDown(int button) { return button == 0 && pressedThisFrame_; }
  static bool GetMouseButtonUp(int button) { return button == 0 && releasedThisFrame_; }
  static bool GetMouseButton(int button) { return button == 0 && held_; }
  static Vector3 mousePosition() { return {position_.x, position_.y, 0}; }
  // UTF-8 text typed this frame, and whether backspace was pressed.
  static const std::string& inputString() { return text_; }
  static int backspaces() { return backspaces_; }
  static bool submitPressed() { return submit_; }

  // Fed by the platform at the input step of a frame.
  static void BeginFrame();
  static void PointerDown(Vector2 position);
  static void PointerMove(Vector2 position);
  static void PointerUp(Vector2 position);
  static void AddText(const std::string& utf8) { text_ += utf8; }
  static void AddBackspace() { ++backspaces_; }
  static void Submit() { submit_ = true; }
  static void Reset();

 private:
  static inline bool pressedThisFrame_ = false, releasedThisFrame_ = false, held_ = false, submit_ = false;
  static inline Vector2 position_{};
  static inline std::string text_;
  static inline int backspaces_ = 0;
};

}  // namespace engine
