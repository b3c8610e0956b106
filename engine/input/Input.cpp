/*
 * Press and release last one frame while the held state and position carry over, so BeginFrame
 * must run before that frame's events are fed in.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::BeginFrame() {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  submit_ = false;
  text_.clear();
  backspaces_ = 0;
}

void Input::PointerDown(Vector2 p) {
  position_ = p;
  // A second down while held is no new press.
  if (!held_) pressedThisFrame_ = true;
  held_ = true;
}

void Input::PointerMove(Vector2 p) { position_ = p; }

void Input::PointerUp(Vector2 p) {
  position_ = p;
  if (held_) releasedThisFrame_ = true;
  held_ = false;
}

void Input::Reset() {
  BeginFrame();
  held_ = false;
  position_ = {};
}

}  // namespace engine
