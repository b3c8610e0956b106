/*
 * Counts any reachability value other than NotReachable as a connection.
 */
#include "monetisation/Utility.h"

#include "engine/network/Network.h"

bool Utility::CheckIsNetWork() {
  return engine::Network::reachability() != engine::Reachability::NotReachable;
}
