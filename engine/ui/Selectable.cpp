/*
 * Turns button-0 presses and the interactable switch into a tint or a scale. Events only set the
 * pressed flag; ApplyState derives the look from the current state, so it can run every frame
 * without the scale building up.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Selectable)

RectTransform* Selectable::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  restScale_ = transform()->localScale();
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != 0 || !interactable) return;
  pressed_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyState();
}

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyState();
}

void Selectable::ApplyState() {
  // Losing interactability ends a press, so a shrunken widget goes back to its rest scale.
  if (!interactable) pressed_ = false;
  if (transition == Transition::ColorTint) {
    if (Graphic* g = targetGraphic.get())
      g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
  }
  if (transition == Transition::Scale) {
    if (pressed_ && !scaled_) {
      // Read again at each press, so a scale set since Awake is the one restored on release.
      restScale_ = transform()->localScale();
      transform()->SetLocalScale(restScale_ * pressedScale);
      scaled_ = true;
    } else if (!pressed_ && scaled_) {
      transform()->SetLocalScale(restScale_);
      scaled_ = false;
    }
  }
}

}  // namespace engine
