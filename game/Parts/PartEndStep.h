#pragma once
// The finish of the other levels: a staircase of 60 numbered steps. The
// squad runs along it and leaves one member on every step it crosses; the
// label of the step the last member stands on is the level's multiplier.

#include <deque>

#include "game/Parts/PartBase.h"

class PartEndStep : public PartBase {
  TOLVAN_COMPONENT(PartEndStep, PartBase)
 public:
  static constexpr int kSteps = 60;

  void Init() override;
  void TriggerFloor() override;
  void Update() override;

  // Under a label copy: digit a of "num_1" and digit b of "num_2" shown.
  static void SetNumberShow(engine::GameObject* copy, int a, int b);

  bool active() const { return m_Active; }
  float multiple() const { return m_multiple; }
  const std::deque<float>& crossings() const { return m_lst; }
  engine::Vector3 direction() const { return m_dir; }

 private:
  engine::Ref<engine::GameObject> m_trigger;
  std::deque<float> m_lst;
  engine::Vector3 m_dir{};
  bool m_Active = false;
  float m_curZ = 0;
  float m_multiple = 0.9f;
};
