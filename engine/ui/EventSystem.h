#pragma once
// Routes the primary pointer to widgets, once per frame at the UI step:
// the pointer hits the topmost raycast target in drawing order
// (UIDrawList), and the press, release, click and drag events go to the
// handlers on the hit object or its nearest ancestor that has one
// (EventHandlers.h). Only a press or a release needs to know what is under
// the pointer, so only those frames hit-test (and have the draw list built);
// a drag follows the pointer's position alone.
//
//   press     pointer down -> the down handler (or else the click handler)
//             becomes the pressed object; the drag handler is remembered
//   move      once the pointer moved pixelDragThreshold from the press, the
//             drag handler gets begin drag (and, if it is another object,
//             the pressed one gets pointer up and loses its click), then a
//             drag event each frame the pointer moves
//   release   pointer up to the pressed object; a click when the release is
//             over the same click handler and no other object took the drag;
//             end drag to the drag handler
//
// Routing does not consume input: game code still sees the press in
// engine::Input (a tap on the start area also starts a squad drag).

#include <vector>

#include "engine/ui/EventHandlers.h"

namespace engine {

class EventSystem {
 public:
  static EventSystem& current();

  // The widget that takes keyboard input (a focused text field), or null.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // Whether the pointer's latest position is over a raycast target now (a
  // hit test against the widgets as they are when asked).
  bool IsPointerOverGameObject() const;
  // The topmost raycast target under a screen point (empty when none).
  RaycastResult Raycast(Vector2 screenPoint) const;
  // Raycast targets under a screen point, topmost first. The first form
  // fills `out` (cleared first), so a caller can keep one buffer.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  const PointerEventData& pointer() const { return pointer_; }

  int pixelDragThreshold = 10;

  // The UI step of a frame: reads engine::Input and delivers the events.
  void Process();
  // Forgets the pointer and the selection (between runs and tests).
  void Reset();

 private:
  void Press(const RaycastResult& hit);
  void Drag();
  void Release(const RaycastResult& hit);

  PointerEventData pointer_;
  bool pointerKnown_ = false;
  bool pressActive_ = false;
  Ref<GameObject> selected_;
};

}  // namespace engine
