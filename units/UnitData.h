#pragma once
// The squad's record for one run: made by level assembly before every
// level, owned by the squad until Clear.

#include "game/LevelConfig/LevelConfigEnums.h"

// Movement state of the squad.
enum class PlayerState : int {
  None = 0,       // standing
  Move = 1,       // running, steerable
  Climb = 2,      // lifted onto a wall this frame
  MoveEnd_1 = 3,  // walking to the finish point
  MoveEnd_2 = 4,  // walking through the end animals
  MoveStep = 5,   // walking over the end steps
};

struct UnitData {
  int ID = 1;          // skin id of the members
  int Diamond = 0;     // diamonds of this run; the reward after a won run
  int Life = 0;        // members counted, 0..55
  PlayerState State = PlayerState::None;
  bool IsEnd = false;  // the finish of the track has been reached
  float Speed = 0;     // forward speed, units per second
  float Multiple = 1;
  bool IsPause = false;  // while set the squad does not move
  bool Touch = true;     // a new drag may start (false during a jump)
  float MoveProgress = 0;  // 0 at the start point, 1 at the end of the track
  PartDoorType DoorType = PartDoorType::None;
  bool Buff = false;
  bool BeforeGetBuff = false;  // the mid-run video gate has been used
};
