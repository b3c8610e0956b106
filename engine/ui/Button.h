#pragma once
// A button: onClick runs when a press and a release land on it (or on its
// children) while it is interactable, and no scroll view took the drag.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  TOLVAN_COMPONENT(Button, Selectable)
 public:
  UIEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  // Clicks the button from code (as a tap would).
  void Press();
};

}  // namespace engine
