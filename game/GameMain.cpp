#include "game/GameMain.h"

#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(GameMain)
