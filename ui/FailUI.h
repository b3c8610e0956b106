#pragma once
// The failure panel of the main screen: retry the level, or watch a video to
// revive the squad where it fell. Leaving happens once per showing.

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

class FailUI : public engine::Behaviour {
  TOLVAN_COMPONENT(FailUI, engine::Behaviour)
 public:
  static constexpr float kRetryDelay = 0.1f;
  // Members a revive brings back.
  int value = 10;
  TOLVAN_FIELDS(value)

  void Awake() override;
  void Show();
  void Hide();

  engine::Button* retryButton() const { return m_RetryBtn.get(); }
  engine::Button* lookButton() const { return m_LookBtn.get(); }
  bool left() const { return m_left; }

 private:
  void Setup();
  void OnLook();
  void OnRetry();

  engine::Ref<engine::Button> m_RetryBtn;
  engine::Ref<engine::Button> m_LookBtn;
  engine::tween::Tween m_mySequence;
  bool m_left = false;
  bool m_setUp = false;
};
