#pragma once
// Authoring companion of a group object: the group's length and its height
// change, copied into the group record when the groups are exported.

#include "engine/object/Behaviour.h"

class LevelGroupLength : public engine::Behaviour {
  TOLVAN_COMPONENT(LevelGroupLength, engine::Behaviour)
 public:
  float Length = 0;
  int Layer = 0;
  TOLVAN_FIELDS(Length, Layer)
};
