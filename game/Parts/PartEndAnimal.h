#pragma once
// The finish of a normal level: a row of end models, the exhibits of the
// museum's current end group. The squad walks through them, passing each
// model whose cost it can meet; the number passed is the level's
// multiplier, and the row advances the museum progress.

#include <deque>
#include <vector>

#include "game/Parts/EndModelMono.h"
#include "game/Parts/PartBase.h"

class PartEndAnimal : public PartBase {
  TOLVAN_COMPONENT(PartEndAnimal, PartBase)
 public:
  static constexpr int kMaxModels = 20;
  static constexpr float kNumbersDelay = 1.2f;

  int GroupID = 0;  // the end group this finish belongs to
  TOLVAN_FIELDS(GroupID)

  void Init() override;
  void SetData(const PartConfigBase& config) override;
  void TriggerFloor() override;
  void Destroy() override;

  // A model was touched by the squad.
  void Call(EndModelMono* model);

  const std::vector<engine::Ref<EndModelMono>>& models() const { return m_lst; }
  float multiple() const { return m_multiple; }
  int total() const { return m_total; }
  int curActive() const { return m_curActive; }

 private:
  void SetNextPos();
  engine::Routine ShowNumbers();

  engine::Ref<engine::GameObject> m_trigger;
  std::vector<engine::Ref<EndModelMono>> m_lst;
  std::deque<engine::Ref<engine::Transform>> m_cameraQueue;
  std::deque<float> m_speedlst{0, 0, 1, 2, 2, 3, 3};
  float m_multiple = 0;
  int m_total = 0;
  int m_curActive = 0;
};
