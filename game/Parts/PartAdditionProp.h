#pragma once
// A squad gate: adds to, subtracts from, multiplies or divides the squad.
// Its face shows the operation's sign and the operand in one or two digits
// on a green (helps) or red (hurts) board. Two gates cannot act within 0.2
// seconds of each other, so a squad that touches a pair at once takes one.

#include <array>
#include <map>

#include "game/Parts/PartBase.h"

class PartAdditionProp : public PartBase {
  TOLVAN_COMPONENT(PartAdditionProp, PartBase)
 public:
  static constexpr float kGapSeconds = 0.2f;
  static constexpr int kMaxShown = 99;

  TeamCountChangeEnum AddType = static_cast<TeamCountChangeEnum>(0);
  int Value = 1;
  TOLVAN_FIELDS(AddType, Value)

  // Game time of the last gate contact that was acted on, for all gates.
  static inline float GapTime = -1.0e9f;

  void Init() override;
  void SetData(const PartConfigBase& config) override;
  void TriggerEnter(engine::Collider& other) override;

  // The change of a squad of `life` members through a gate (Cheng and Chu
  // are given as the difference, so the squad becomes life x value or
  // ceil(life / value)).
  static int Change(TeamCountChangeEnum type, int value, int life);
  // Whether a contact at `now` falls inside the shared lock. A clock that
  // went back (a new run of the clock) does not lock.
  static bool Locked(float now);

 private:
  void SpawnEffect(const char* name);

  engine::Ref<engine::GameObject> m_sign;
  std::map<TeamCountChangeEnum, engine::Ref<engine::GameObject>> m_signDic;
  engine::Ref<engine::GameObject> m_number_1;
  engine::Ref<engine::GameObject> m_number_2;
  std::array<engine::Ref<engine::GameObject>, 10> m_numGoLst_1;
  std::array<engine::Ref<engine::GameObject>, 10> m_numGoLst_2;
};
