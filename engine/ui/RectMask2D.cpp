/*
 * Registers the RectMask2D component, whose class holds no clipping code itself.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/object/ComponentRegistry.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(RectMask2D)

}  // namespace engine
