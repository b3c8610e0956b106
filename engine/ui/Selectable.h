#pragma once
// Base of pressable widgets (buttons, text fields): the interactable switch
// and the pressed feedback. While pressed, the target graphic is tinted with
// pressedColor (ColorTint) or the widget shrinks to pressedScale (Scale); a
// widget that is not interactable is tinted with disabledColor and ignores
// presses. The feedback is applied every frame, so setting `interactable`
// directly shows at once.

#include "engine/object/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RectTransform;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  TOLVAN_COMPONENT(Selectable, Behaviour)
 public:
  enum class Transition { None = 0, ColorTint = 1, Scale = 2 };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  // The graphic that shows the feedback; the Graphic on the same object when empty.
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.92f;
  TOLVAN_FIELDS(interactable, transition, targetGraphic, normalColor, pressedColor, disabledColor, pressedScale)

  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool value) {
    interactable = value;
    ApplyState();
  }
  bool isPressed() const { return pressed_; }
  RectTransform* rectTransform() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  void Awake() override;
  void OnEnable() override { ApplyState(); }
  void OnDisable() override;
  void LateUpdate() override { ApplyState(); }

 protected:
  void ApplyState();

 private:
  bool pressed_ = false;
  Vector3 restScale_{1, 1, 1};
  bool scaled_ = false;
};

}  // namespace engine
