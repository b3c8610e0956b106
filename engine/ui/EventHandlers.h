#pragma once
// Pointer events of widgets. A component receives an event by implementing
// the handler interface; the event system delivers each event to the first
// object, from the one under the pointer up through its ancestors, that has
// an active and enabled handler for it (every such handler on that object
// gets it).

#include "engine/math/Vector.h"
#include "engine/object/GameObject.h"

namespace engine {

class Camera;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Vector2 screenPosition{};
  Ref<Camera> eventCamera;  // null for overlay canvases
  explicit operator bool() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  int button = 0;  // 0: the primary pointer
  Vector2 position{};       // screen pixels, bottom-left origin
  Vector2 delta{};          // since the previous frame
  Vector2 pressPosition{};
  RaycastResult pointerCurrentRaycast;  // the hit at the latest press or release
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // topmost hit at the latest press or release
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // the object hit by the press
  Ref<GameObject> pointerDrag;      // the object that takes drags
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  int clickCount = 0;

  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// Selection: the pressed widget that takes keyboard input (a text field).
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

namespace events {

// Active and enabled handlers of type H on one object.
template <class H>
std::vector<std::pair<Ref<Component>, H*>> HandlersOn(GameObject* go) {
  std::vector<std::pair<Ref<Component>, H*>> out;
  if (!IsAlive(go) || !go->activeInHierarchy()) return out;
  for (Component* c : go->liveComponents()) {
    H* h = dynamic_cast<H*>(c);
    if (!h) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    out.emplace_back(Ref<Component>(c), h);
  }
  return out;
}

// The object itself or its nearest ancestor that handles H; null if none.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = IsAlive(go) ? go->transform() : nullptr; t; t = t->parent())
    if (!HandlersOn<H>(t->gameObject()).empty()) return t->gameObject();
  return nullptr;
}

// Delivers to every handler of H on go; false when it has none.
template <class H, class F>
bool Execute(GameObject* go, F&& call) {
  auto handlers = HandlersOn<H>(go);
  for (auto& [ref, h] : handlers)
    if (ref) call(*h);  // an earlier handler may have destroyed a later one
  return !handlers.empty();
}

// Delivers to the first object from go upwards that handles H; returns it.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& call) {
  GameObject* target = GetEventHandler<H>(go);
  if (target) Execute<H>(target, call);
  return target;
}

}  // namespace events

}  // namespace engine
