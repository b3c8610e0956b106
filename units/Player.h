#pragma once
// The squad controller, on the squad's root object. It owns the stack of
// members (bottom first: the bottom member runs, the others balance on it),
// the run's record, the forward run and the sideways drag, the arithmetic
// of the squad's size, walls, jumps and recruits, the two finishes (end
// animals on normal levels, end steps on the others) and the reward of a
// finished run. Track parts call the operations below when the squad
// touches them.

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "units/CameraFlow.h"
#include "units/Monster.h"
#include "units/PlayerDefine.h"
#include "units/UnitData.h"

class HeadUI;

class Player : public engine::Behaviour {
  TOLVAN_COMPONENT(Player, engine::Behaviour)
 public:
  // The finish multiplier: the end parts write it while the squad passes
  // them (0.9 + 0.1 per member left on a step; 1 per end animal passed).
  float m_multiple = 0;
  // The following camera (the skin shop reaches the cameras through it).
  engine::Ref<CameraFlow> m_cameraFlow;

  Player();
  ~Player() override;

  // The run's record; null between Clear and the next SetData.
  UnitData* Data() { return m_data ? &*m_data : nullptr; }
  const UnitData* Data() const { return m_data ? &*m_data : nullptr; }
  // The bottom member, or null.
  Monster* curMonster() const;
  int MonsterCount() const { return static_cast<int>(m_monsterLst.size()); }
  Monster* MonsterAt(int index) const;

  // Level assembly.
  void SetData(UnitData data, engine::Vector3 birthPos, engine::Vector3 endPos);
  // Places the squad at its start with its first member (more on a challenge level).
  void Init(bool changeSkin);
  void GameStart();
  // A lost run comes back with value members where it stopped and runs on;
  // any other run is left alone.
  void GameRevive(int value);
  // Gives every member and wall mark back to the pool and drops the record.
  void Clear();
  // Room for the wall marks a level can leave (its load calls it).
  void ReserveMarks(size_t marks);

  // Track parts.
  // Gates: value > 0 adds members on top, value < 0 removes them from the bottom.
  void ChangeTeam(int value);
  // A recruit joins on top.
  void AddTeamOne();
  void SetDiamond(int value, bool uiRefresh);
  // A wall or box column of height value.
  void Climb(int value);
  // A jump pad: the members leap onto pos (the top of value waiting members)...
  void SetJump(engine::Vector3 pos, int value);
  // ...and half a second later the waiting members join under the stack.
  void AddMaxDown(int value);
  void ChangeSkin(int id);
  // The finish: walk on at speed to the finish point.
  void MoveEnd(float speed);
  void EndStep(engine::Vector3 cameraDir);
  void NextEndPos(engine::Vector3 pos);
  // An end animal of cost value at 1-based position index; true when the
  // squad passes it. Ends the run when the squad is short or it is the last.
  bool SetEndLife(int value, int GroupID, int index, bool isLast);
  // One end step passed: the next member stays on it; false (and the run
  // ends) when no member is left.
  bool OutMonster();
  void SetMultiple(float value) { m_multiple = value; }

  void Update() override;

  // State a test or tool may look at.
  bool jumping() const { return m_jumpState; }
  bool lost() const { return m_lost; }
  // The last run ended because the squad fell off the track.
  bool fellOff() const { return m_fellOff; }
  // Below this height the squad has left the track for good (set by GameStart).
  float fallLimitY() const { return m_fallLimitY; }
  bool resultPending() const;
  engine::Vector3 birthPos() const { return m_birthPos; }
  engine::Vector3 endPos() const { return m_endPos; }
  engine::Vector3 moveVelocity() const { return m_dir; }
  const std::vector<engine::Ref<engine::GameObject>>& jiaoyinEffects() const { return m_jiaoyinEffects; }
  // The reward a won run pays with the current multiplier and diamonds
  // (the challenge bonus not included).
  int ComputeReward(float* allUnlockBonus = nullptr) const;

 private:
  void SetLife(int value);
  void ChangeCameraOffest();
  void Update_Move();
  void Tilt(float pointerX);
  void Result();
  // The squad has fallen below every road: its members are lost and so is the run.
  void FallOffTrack();
  engine::Routine OpenResultUI(std::uint64_t run, bool win);
  Monster* GetMonster();
  Monster* AddMember();
  int ChallengeBonus();

  std::optional<UnitData> m_data;
  std::uint64_t m_run = 0;  // counts SetData calls: a result belongs to one run
  engine::Vector3 m_birthPos{};
  engine::Vector3 m_endPos{};
  engine::Vector3 m_flyEndPos{};
  engine::Vector3 m_startMousePos{};
  bool m_isMouseDown = false;
  engine::Ref<engine::CharacterController> m_cc;
  engine::Ref<engine::Rigidbody> m_rigidbody;
  engine::Ref<engine::CapsuleCollider> m_capsuleCollider;
  std::vector<engine::Ref<Monster>> m_monsterLst;
  int m_monsterIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> m_jiaoyinEffects;
  engine::Ref<HeadUI> m_HeadUI;
  bool m_jumpState = false;
  float startX = 0;
  float m_xx = 0;
  engine::Vector3 m_dir{};
  float m_speed = 0;
  engine::tween::Tween m_tiltTween;
  engine::tween::Tween m_tiltBackTween;
  engine::RoutineHandle m_resultRoutine;
  bool m_lost = false;    // the last run ended with no members left
  int m_lostAtWall = 0;   // height of the wall that took the last members
  bool m_fellOff = false;  // the last run ended with the squad falling off the track
  float m_fallLimitY = -FLT_MAX;
  engine::Vector3 m_lastGround{};  // where the running squad last stood on the track
};
