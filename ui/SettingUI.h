#pragma once
// The settings panel inside the main screen: sound and vibration switches.
// Each switch shows "img_1" while its option is on and "img_2" while it is
// off, from the saved options as soon as the panel exists.

#include "engine/ui/Button.h"

class SettingUI : public engine::Behaviour {
  TOLVAN_COMPONENT(SettingUI, engine::Behaviour)
 public:
  void Awake() override;

  void Show() { gameObject()->SetActive(true); }
  void Hide() { gameObject()->SetActive(false); }

  // Flip an option, store it and show its new state.
  void ToggleSound();
  void ToggleShake();

  engine::Button* soundButton() const { return m_sound.get(); }
  engine::Button* shakeButton() const { return m_shake.get(); }

 private:
  static void ShowState(engine::Button* button, bool on);

  engine::Ref<engine::Button> m_sound;
  engine::Ref<engine::Button> m_shake;
};
