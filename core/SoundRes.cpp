/*
 * Registers the component SoundRes, which holds data and no behaviour.
 */
#include "core/SoundRes.h"

#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(SoundRes)
