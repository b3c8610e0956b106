/*
 * Registers the group length component with the engine's component registry.
 */
#include "game/LevelConfig/LevelGroupLength.h"

#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(LevelGroupLength)
