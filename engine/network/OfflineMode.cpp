/*
 * Pins reachability to NotReachable and switches ad simulation offline, leaving the other ad
 * settings as they were.
 */
#include "engine/network/OfflineMode.h"

#include "engine/ads/AdMediation.h"
#include "engine/network/Network.h"

namespace engine {

void SetOfflineMode() {
  Network::SetOverride(Reachability::NotReachable);
  AdSimulationSettings s = AdMediation::Settings();
  s.offline = true;
  AdMediation::Configure(s);
}

}  // namespace engine
