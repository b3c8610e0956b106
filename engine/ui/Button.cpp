/*
 * Passes a primary-pointer click, or a Press call from code, to onClick while the button is
 * enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/object/ComponentRegistry.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Button)

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != 0) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !interactable) return;
  onClick.Invoke();
}

}  // namespace engine
