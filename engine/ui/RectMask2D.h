#pragma once
// Clips the widgets below it (and pointer hits on them) to its rectangle on
// screen, e.g. the viewport of a scroll view. Nested masks intersect.

#include "engine/object/Behaviour.h"

namespace engine {

class RectMask2D : public Behaviour {
  TOLVAN_COMPONENT(RectMask2D, Behaviour)
};

}  // namespace engine
