/*
 * Hands the update button's path to the inherited close wiring.
 */
#include "chain/ui/NFT_ForceUpdate.h"

#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_ForceUpdate)

void NFT_ForceUpdate::Awake() { WireCloseButton("Panel/UpdateBtn"); }
