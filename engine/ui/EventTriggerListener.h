#pragma once
// Relays pointer events of any widget to plain callbacks that receive the
// touched object: EventTriggerListener::Get(go)->onDown = [](GameObject* g) {...};
// It takes presses, releases and clicks only, so a scroll view above it
// still gets the drags.

#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class EventTriggerListener : public Behaviour,
                             public IPointerDownHandler,
                             public IPointerUpHandler,
                             public IPointerClickHandler {
  TOLVAN_COMPONENT(EventTriggerListener, Behaviour)
 public:
  using Delegate = std::function<void(GameObject*)>;
  Delegate onDown;
  Delegate onUp;
  Delegate onClick;

  // The relay on go, added when it has none.
  static EventTriggerListener* Get(GameObject* go);

  void OnPointerDown(PointerEventData&) override {
    if (onDown) onDown(gameObject());
  }
  void OnPointerUp(PointerEventData&) override {
    if (onUp) onUp(gameObject());
  }
  void OnPointerClick(PointerEventData&) override {
    if (onClick) onClick(gameObject());
  }
};

}  // namespace engine
