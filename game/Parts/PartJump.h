#pragma once
// A jump pad: a column of waiting members. The squad leaps onto the top of
// the column and, half a second later, the waiting members join under it.

#include <vector>

#include "engine/tween/Tween.h"
#include "game/Parts/PartBase.h"

class PartJump : public PartBase {
  TOLVAN_COMPONENT(PartJump, PartBase)
 public:
  static constexpr float kJoinDelay = 0.5f;

  int Value = 0;  // waiting members
  TOLVAN_FIELDS(Value)

  void Init() override;
  void SetData(const PartConfigBase& config) override;
  void TriggerEnter(engine::Collider& other) override;
  void Destroy() override;

  const std::vector<engine::Ref<engine::GameObject>>& waiting() const { return m_lst; }
  engine::Vector3 flyEnd() const { return m_flyEnd; }

 private:
  void RecycleWaiting();

  engine::Ref<engine::GameObject> m_child;
  std::vector<engine::Ref<engine::GameObject>> m_lst;
  engine::Vector3 m_flyEnd{};
  engine::tween::Tween m_join;
};
