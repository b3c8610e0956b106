/*
 * Passes its button's path to the close wiring it inherits.
 */
#include "chain/ui/NFT_ForceStop.h"

#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(NFT_ForceStop)

void NFT_ForceStop::Awake() { WireCloseButton("Panel/DetailsBtn"); }
