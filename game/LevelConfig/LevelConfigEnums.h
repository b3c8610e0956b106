#pragma once
// Enumerations of the level configuration file, stored as their integers.

// The physics layer of a track part and all its children.
enum class LayerEnum : int { Default = 0, Obstacle = 1, Skeleton = 2, Plane = 3 };

// The operation of a squad gate.
enum class TeamCountChangeEnum : int { Jia = 1, Jian = 2, Cheng = 3, Chu = 4 };

// The kind of a general goods pickup.
enum class GeneralGoodsEnum : int { Other = 0, Money = 1, Nipple = 2, Slide = 3 };

// Kinds of door, held by the squad's run record.
enum class PartDoorType : int { None = 0, Desk = 1, Sand = 2, BallRoom = 3, GameRoom = 4, Judge = 5 };

// The engine layer a part's layer value puts it on: "Obstacle" for 1,
// "Plane" for 3, "Default" for every other value.
inline const char* LayerNameOf(LayerEnum layer) {
  switch (layer) {
    case LayerEnum::Obstacle: return "Obstacle";
    case LayerEnum::Plane: return "Plane";
    default: return "Default";
  }
}
