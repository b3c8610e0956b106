#pragma once
// The records of the track parts in the level configuration file. Every
// record starts with the fields of PartConfigBase; the derived records add
// their own after them. Records without fields of their own share the base
// field list.

#include <string>

#include "engine/json/Json.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/LevelConfig/LevelConfigEnums.h"

struct PartConfigBase {
  engine::Vector3 Pos;  // in the group's local space: x across, y up, z along the track
  std::string ResName;  // template name in "LevelPrefab/"
  // A record without a rotation or scale stands unrotated at its natural
  // size (an all-zero rotation or a zero scale would make the part vanish).
  engine::Quaternion Rotation = engine::Quaternion::identity();
  engine::Vector3 Scale{1, 1, 1};
  LayerEnum layerEnum = LayerEnum::Default;

  virtual ~PartConfigBase() = default;
  TOLVAN_RECORD(PartConfigBase, Pos, ResName, Rotation, Scale, layerEnum)

 protected:
  // Only the derived records are made.
  PartConfigBase() = default;
  PartConfigBase(const PartConfigBase&) = default;
  PartConfigBase(PartConfigBase&&) = default;
  PartConfigBase& operator=(const PartConfigBase&) = default;
  PartConfigBase& operator=(PartConfigBase&&) = default;
};

struct PartRoadConfig : PartConfigBase {};
struct PartSkinConfig : PartConfigBase {};
struct PartStepConfig : PartConfigBase {};
struct PartVideoConfig : PartConfigBase {};
struct PartAreaConfig : PartConfigBase {};
struct PartGoldConfig : PartConfigBase {};
struct PartEndStepConfig : PartConfigBase {};
struct PartLotteryConfig : PartConfigBase {};
struct PartTileRoadConfig : PartConfigBase {};

struct PartGeneralGoodsConfig : PartConfigBase {
  GeneralGoodsEnum GeneralGoods = GeneralGoodsEnum::Other;
  int Value = 1;
  TOLVAN_RECORD_DERIVED(PartGeneralGoodsConfig, PartConfigBase, GeneralGoods, Value)
};

// A squad gate: its operation and operand.
struct PartAdditionPropConfig : PartConfigBase {
  TeamCountChangeEnum AddType = static_cast<TeamCountChangeEnum>(0);
  int Value = 1;
  TOLVAN_RECORD_DERIVED(PartAdditionPropConfig, PartConfigBase, AddType, Value)
};

// Boxes stacked in the left, middle and right lane.
struct PartBoxConfig : PartConfigBase {
  int Site1 = 0;
  int Site2 = 0;
  int Site3 = 0;
  TOLVAN_RECORD_DERIVED(PartBoxConfig, PartConfigBase, Site1, Site2, Site3)
};

// A wall: its height step (positive up) and an optional water basin.
struct PartWallConfig : PartConfigBase {
  int Cost = 0;
  float Length = 0;   // basin length along the track
  bool Water = false;
  float WaterY = 0;   // basin depth, 0 or negative
  TOLVAN_RECORD_DERIVED(PartWallConfig, PartConfigBase, Cost, Length, Water, WaterY)
};

// A jump pad with Value members waiting on it.
struct PartJumpConfig : PartConfigBase {
  int Value = 0;
  TOLVAN_RECORD_DERIVED(PartJumpConfig, PartConfigBase, Value)
};

// A single recruit hanging from a balloon.
struct PartNPCConfig : PartConfigBase {
  int Value = 1;
  TOLVAN_RECORD_DERIVED(PartNPCConfig, PartConfigBase, Value)
};

// The end animals of one end group.
struct PartEndAnimalConfig : PartConfigBase {
  int GroupID = 0;
  TOLVAN_RECORD_DERIVED(PartEndAnimalConfig, PartConfigBase, GroupID)
};

struct PartTriggerGoldConfig : PartConfigBase {
  int Site = 0;
  TOLVAN_RECORD_DERIVED(PartTriggerGoldConfig, PartConfigBase, Site)
};
