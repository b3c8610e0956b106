#pragma once
// A small panel of the main screen that pays a diamond for a video.

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class LookVideoUI : public engine::Behaviour {
  TOLVAN_COMPONENT(LookVideoUI, engine::Behaviour)
 public:
  void Awake() override;
  void Show();
  void Hide();
  int ByTeamNumAddDiamond() const { return 1; }
  int offered() const { return m_value; }

 private:
  void Setup();
  void OnLook();

  engine::Ref<engine::Text> m_Txt;
  int m_value = 0;
  bool m_setUp = false;
};
