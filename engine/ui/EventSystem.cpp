/*
 * Turns the mouse state into press, drag and click events on widgets. Process reads the pointer,
 * raycasts against the current draw list when a press or release needs it, then runs Press, Drag
 * and Release in that order. They share one PointerEventData, which carries the pressed object and
 * the drag target from call to call. Handlers get it by reference, so a change they make, such as
 * to useDragThreshold, steers the later steps.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

EventSystem& EventSystem::current() {
  static EventSystem* es = new EventSystem();
  return *es;
}

void EventSystem::Reset() {
  pointer_ = PointerEventData{};
  pointerKnown_ = false;
  pressActive_ = false;
  selected_.reset();
  pixelDragThreshold = 10;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selected_.get() == go) return;
  Ref<GameObject> old = selected_;
  // Stored before the handlers run, so an OnDeselect that asks for the selection sees the new one.
  selected_ = go;
  if (old) events::Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
  // An OnDeselect handler may have selected something else or destroyed go; OnSelect is then
  // skipped.
  if (selected_ && selected_.get() == go)
    events::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

namespace {

// The hit item as a raycast result; empty for a widget that is inactive now.
RaycastResult ResultFor(const UIDrawItem& item, Vector2 p) {
  RaycastResult r;
  if (!item.gameObject->activeInHierarchy()) return r;
  r.gameObject = item.gameObject;
  r.screenPosition = p;
  if (Canvas* c = Canvas::Of(item.gameObject.get())) r.eventCamera = c->eventCamera();
  return r;
}

}  // namespace

RaycastResult EventSystem::Raycast(Vector2 p) const {
  const auto items = UIDrawList::Current().items();
  // Goes from the last item to the first, so the topmost hit wins. An item whose object is
  // inactive now gives an empty result, and the search goes on beneath it.
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].Hit(p))
      if (RaycastResult r = ResultFor(items[i], p)) return r;
  return {};
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& out) const {
  out.clear();
  const auto items = UIDrawList::Current().items();
  for (size_t i = items.size(); i-- > 0;)
    if (items[i].Hit(p))
      if (RaycastResult r = ResultFor(items[i], p)) out.push_back(std::move(r));
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
  std::vector<RaycastResult> out;
  RaycastAll(p, out);
  return out;
}

bool EventSystem::IsPointerOverGameObject() const {
  return pointerKnown_ && static_cast<bool>(Raycast(pointer_.position));
}

void EventSystem::Process() {
  Vector3 mp = Input::mousePosition();
  Vector2 pos{mp.x, mp.y};
  // The first call has no earlier position, so its delta is zero instead of a jump from the
  // origin.
  pointer_.delta = pointerKnown_ ? pos - pointer_.position : Vector2{};
  pointer_.position = pos;
  pointerKnown_ = true;

  const bool down = Input::GetMouseButtonDown(0);
  const bool up = Input::GetMouseButtonUp(0);
  RaycastResult hit;
  if (down || (up && pressActive_)) {
    hit = Raycast(pos);
    pointer_.pointerCurrentRaycast = hit;
    pointer_.pointerEnter = hit.gameObject;
  }

  // A tap can begin and end within one call: all three steps then run here with the same hit.
  if (down) Press(hit);
  if (pressActive_) Drag();
  if (up && pressActive_) Release(hit);
}

void EventSystem::Press(const RaycastResult& hit) {
  PointerEventData& e = pointer_;
  pressActive_ = true;
  e.eligibleForClick = true;
  // Movement up to the press is not part of a drag; otherwise a handler that turns the threshold
  // off would get it as an OnDrag in this same call.
  e.delta = {};
  e.dragging = false;
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  e.pointerPressRaycast = hit;
  GameObject* target = hit.gameObject.get();

  // The press moves the keyboard focus to what it landed on (or nowhere).
  SetSelectedGameObject(events::GetEventHandler<ISelectHandler>(target));

  GameObject* pressed =
      events::ExecuteHierarchy<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // When nothing takes the press itself, the object that would take the click stands in, so that
  // Release has something to compare with.
  if (!pressed) pressed = events::GetEventHandler<IPointerClickHandler>(target);
  e.clickCount = 1;
  e.pointerPress = pressed;
  e.rawPointerPress = target;
  e.pointerDrag = events::GetEventHandler<IDragHandler>(target);
  if (e.pointerDrag)
    events::Execute<IInitializePotentialDragHandler>(e.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) {
      h.OnInitializePotentialDrag(e);
    });
}

void EventSystem::Drag() {
  PointerEventData& e = pointer_;
  if (!e.pointerDrag) return;
  if (!e.dragging) {
    Vector2 moved = e.position - e.pressPosition;
    // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag; (6, 7), about
    // 9.2, does not.
    if (e.useDragThreshold && moved.magnitude() < static_cast<float>(pixelDragThreshold)) return;
    e.dragging = true;
    events::Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    // A drag taken by another object cancels the press (no click).
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
      events::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      // An object that takes both the press and the drag never gets here, so it can still be
      // clicked after a drag.
      e.eligibleForClick = false;
      e.pointerPress.reset();
      e.rawPointerPress.reset();
    }
  }
  // The drag target is tested again because OnBeginDrag may have destroyed it.
  if (e.dragging && e.pointerDrag && (e.delta.x != 0 || e.delta.y != 0))
    events::Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(const RaycastResult& hit) {
  PointerEventData& e = pointer_;
  if (e.pointerPress)
    events::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // Looked up from the object under the release: press and release may hit different children, but
  // both must lead to the same handler for a click.
  GameObject* clickHandler = events::GetEventHandler<IPointerClickHandler>(hit.gameObject.get());
  if (e.pointerPress && e.pointerPress.get() == clickHandler && e.eligibleForClick)
    events::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  if (e.pointerDrag && e.dragging)
    events::Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.eligibleForClick = false;
  e.pointerPress.reset();
  e.rawPointerPress.reset();
  e.pointerDrag.reset();
  e.dragging = false;
  pressActive_ = false;
}

}  // namespace engine
