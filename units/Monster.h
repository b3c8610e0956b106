#pragma once
// One member of the squad. The squad controller decides when a member
// joins, moves inside the stack, jumps or leaves; the member makes each of
// those visible: short linear moves of its local height, a trail while it
// flies up, a Bezier arc for jumps, one-shot effects, and its animation.
//
// Stack slot k sits at local (m_pos.x, m_pos.y + m_gap * k, m_pos.z) under
// the squad root. Members are pooled: a reused member keeps its animation
// player and its placement settings.

#include <memory>
#include <string_view>

#include "engine/object/GameObject.h"
#include "units/AniPlay.h"

class Monster : public engine::Behaviour {
  TOLVAN_COMPONENT(Monster, engine::Behaviour)
 public:
  engine::Vector3 m_pos{0, -0.07f, 0};  // local placement of slot 0
  float m_gap = 1.0f;                   // height between slots
  TOLVAN_FIELDS(m_pos, m_gap)

  Monster();
  ~Monster() override;

  void Awake() override;
  void Update() override;

  // A new member flies up to slot startIndex + index (gate growth),
  // overshooting a little and settling.
  void UpEffect(int startIndex, int index);
  // A recruit flies up to slot startIndex.
  void AddMaxTop(int startIndex);
  // Drops to slot index after members below it were lost; the new bottom
  // member lands with a puff and runs.
  void DownEffect(int index);
  // Snaps to slot index after a wall.
  void ClimbEffect(int index);
  // Placed at m_pos + (0, index, 0).
  void SetLocalPosition(int index);
  // Placed at m_pos + (0, index, 0), balancing (new members under the stack after a jump).
  void AddMaxDown(int index);

  // Starts a jump arc from here to jumpEndPos (world space).
  void SetJump(engine::Vector3 jumpEndPos);
  // Advances the arc by t seconds; true once it has ended (at the end point exactly).
  bool JumpUpdate(float t);

  // A one-shot effect from "Effect/" at the member, under the level root.
  void AddEffect(std::string_view resName);
  // Leaves the squad: back to the pool, with the death effect when effect is set.
  void Dead(bool effect);
  // Plays a looped animation by name.
  void SetAni(std::string_view aniName);
  // Stops the member's running moves (completing them when complete is set).
  void Kill(bool complete);

  // A trail that follows the member while it flies up.
  void TrailEffect();
  // Returns the trail to the pool 0.3 seconds from now.
  engine::Routine RecycleTrailEffect();

  AniPlay* aniPlay() const { return m_AniPlay.get(); }
  engine::GameObject* trail() const { return m_effect_trail.get(); }
  float jumpTime() const { return m_jumpTime; }

 private:
  void ReturnTrail();

  std::unique_ptr<AniPlay> m_AniPlay;
  engine::Ref<engine::GameObject> m_effect_trail;
  engine::RoutineHandle m_trailRoutine;
  engine::Vector3 m_jumpStartPos{};
  engine::Vector3 m_jumpEndPos{};
  engine::Vector3 m_jumpCenterPos{};
  float m_jumpTime = 0;
};
