#pragma once
// The lottery panel inside the main screen: a pointer swings between -35 and
// +35 degrees over four prize fields; a tap stops it, the field under the
// pointer pulses and, 1.2 seconds later, the panel hands that field's prize
// to its caller and closes.

#include <array>
#include <functional>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

class LotteryUI : public engine::Behaviour {
  TOLVAN_COMPONENT(LotteryUI, engine::Behaviour)
 public:
  static constexpr float kMaxAngle = 35;
  static constexpr float kWaitBeforePrize = 1.2f;

  float m_speed = 90;              // degrees per second
  std::vector<int> m_countArr;     // the four prize values, left to right
  TOLVAN_FIELDS(m_speed, m_countArr)

  void Awake() override;
  void Update() override;

  // Opens the panel with a swinging pointer; callFun receives the prize.
  void OnShow(engine::Vector3 pos, std::function<void(int)> callFun);
  // Stops the pointer and starts the prize count-down.
  void OnOver();

  // The prize field under a pointer angle: 0 (right) to 3 (left); a
  // boundary angle belongs to the lower field.
  static int FieldIndex(float angle);

  float angle() const { return m_angle; }
  void SetAngle(float angle) { m_angle = angle; }
  bool paused() const { return m_pause; }
  engine::Text* fieldText(int index) const;

 private:
  engine::Routine CountDown();

  engine::Ref<engine::Transform> m_Arrows;
  float m_angle = 0;
  engine::Vector3 m_vect{};
  bool m_forward = true;
  bool m_pause = true;
  std::function<void(int)> m_callFun;
  std::vector<engine::Ref<engine::Text>> m_textArr;
  engine::tween::Sequence m_mySequence;
  engine::RoutineHandle m_countDown;
};
