#pragma once
// Network reachability of this machine: whether an interface that is up and
// running carries a default route. Nothing is sent to any host; the check
// reads the kernel's routing tables and the interface flags only.
//
// Tests and the --offline option replace the machine's answer with a fixed
// one (SetOverride); the override is dropped when the engine shuts down.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Reachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

const char* ToString(Reachability r);

class Network {
 public:
  // The override when one is set, otherwise the machine's state.
  static Reachability reachability();
  // The machine's state, ignoring any override.
  static Reachability Probe();

  static void SetOverride(std::optional<Reachability> value);
  static std::optional<Reachability> override_value();

  // Interfaces that carry an up default route, from the text of
  // /proc/net/route and /proc/net/ipv6_route (either may be empty).
  static std::vector<std::string> DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes);
  // The reachability given the interfaces with a default route and the
  // interfaces that are up and running (loopback never counts). A local
  // network wins over a carrier network when both are present.
  static Reachability Classify(const std::vector<std::string>& routeInterfaces,
                               const std::set<std::string>& runningInterfaces);
  // Whether an interface name is a mobile (carrier) data link.
  static bool IsCarrierInterface(std::string_view name);
};

}  // namespace engine
