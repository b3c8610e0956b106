/*
 * Works out whether the device has a network and of which kind, from the kernel's routing tables
 * and interface flags. Unless an override is set, a query reads both tables, keeps the interfaces
 * that carry a usable default route, and classifies those that are also running. The parsing and
 * classifying steps work only on their arguments, while the override is shared state that stays
 * until it is replaced or reset.
 */
#include "engine/network/Network.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/app/Modules.h"

namespace engine {

namespace {

constexpr std::uint32_t kRouteUp = 0x0001;      // RTF_UP
constexpr std::uint32_t kRouteReject = 0x0200;  // RTF_REJECT

// Empty means no override, so reachability() probes the system.
std::optional<Reachability>& OverrideSlot() {
  static std::optional<Reachability> value;
  return value;
}

// Streams to the end of the file because files under /proc report a size of 0. One that cannot be
// opened gives an empty string, which is then parsed as a table without routes.
std::string ReadSmallFile(const char* path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Eight digits are the most that 32 bits hold. `out` is written only on success; "1F" gives 1,
// then 1 * 16 + 15 = 31.
bool ParseHex(const std::string& text, std::uint32_t& out) {
  if (text.empty() || text.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
    else return false;
  }
  out = v;
  return true;
}

// Compares text rather than a number, so it also takes a 32-digit IPv6 address, which ParseHex
// would refuse. Empty text does not count as zero.
bool AllZero(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c != '0') return false;
  return true;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string f;
  while (in >> f) fields.push_back(f);
  return fields;
}

// Keeps first-seen order; an interface with both an IPv4 and an IPv6 default route is listed once.
void AddUnique(std::vector<std::string>& list, const std::string& name) {
  for (const auto& n : list)
    if (n == name) return;
  list.push_back(name);
}

// getifaddrs can list an interface several times, once per address; the set merges these. If the
// call fails the set is empty, and Classify then answers NotReachable.
std::set<std::string> RunningInterfaces() {
  std::set<std::string> names;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return names;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    unsigned flags = a->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) names.insert(a->ifa_name);
  }
  freeifaddrs(list);
  return names;
}

void ResetNetwork() { OverrideSlot().reset(); }

}  // namespace

TOLVAN_ENGINE_MODULE(Network, nullptr, ResetNetwork)

const char* ToString(Reachability r) {
  switch (r) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
    case Reachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

Reachability Network::reachability() {
  if (auto& o = OverrideSlot()) return *o;
  return Probe();
}

Reachability Network::Probe() {
  auto routes = DefaultRouteInterfaces(ReadSmallFile("/proc/net/route"), ReadSmallFile("/proc/net/ipv6_route"));
  // Without a default route the interface flags cannot change the answer, so they are not queried.
  if (routes.empty()) return Reachability::NotReachable;
  return Classify(routes, RunningInterfaces());
}

void Network::SetOverride(std::optional<Reachability> value) { OverrideSlot() = value; }

std::optional<Reachability> Network::override_value() { return OverrideSlot(); }

std::vector<std::string> Network::DefaultRouteInterfaces(std::string_view ipv4Routes, std::string_view ipv6Routes) {
  std::vector<std::string> out;
  // IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ..." after
  // a header line; a default route has destination and mask 0.
  {
    std::istringstream in{std::string(ipv4Routes)};
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      if (header) {
        header = false;
        continue;
      }
      auto f = SplitFields(line);
      if (f.size() < 8) continue;
      std::uint32_t flags = 0;
      if (!ParseHex(f[3], flags)) continue;
      // Flags "0003" have the up bit and not the reject bit, so the route stays; "0201" is up but
      // rejecting and is skipped.
      if (!(flags & kRouteUp) || (flags & kRouteReject)) continue;
      if (!AllZero(f[1]) || !AllZero(f[7])) continue;
      if (f[0] == "lo") continue;
      AddUnique(out, f[0]);
    }
  }
  // IPv6: "dest plen src splen nexthop metric refcnt use flags iface", no
  // header; a default route has destination :: and prefix length 0.
  {
    std::istringstream in{std::string(ipv6Routes)};
    std::string line;
    while (std::getline(in, line)) {
      auto f = SplitFields(line);
      if (f.size() < 10) continue;
      std::uint32_t flags = 0;
      if (!ParseHex(f[8], flags)) continue;
      if (!(flags & kRouteUp) || (flags & kRouteReject)) continue;
      // The prefix length is tested too, since an all-zero destination with a longer prefix is not
      // a default route.
      if (f[0].size() != 32 || !AllZero(f[0]) || !AllZero(f[1])) continue;
      if (f[9] == "lo") continue;
      AddUnique(out, f[9]);
    }
  }
  return out;
}

// Matches by prefix, so "ppp0" counts. substr stops at the end of a shorter name, so "pp" simply
// compares unequal.
bool Network::IsCarrierInterface(std::string_view name) {
  for (std::string_view prefix : {"wwan", "wwp", "rmnet", "ccmni", "ppp"})
    if (name.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// A running interface that is not a carrier one wins at once, wherever it stands in the list; a
// carrier one is only remembered. With default routes on rmnet0 and wlan0, both running, the
// answer is the local network; with only rmnet0 running it is the carrier network.
Reachability Network::Classify(const std::vector<std::string>& routeInterfaces,
                               const std::set<std::string>& runningInterfaces) {
  bool carrier = false;
  for (const auto& name : routeInterfaces) {
    if (name == "lo" || !runningInterfaces.count(name)) continue;
    if (!IsCarrierInterface(name)) return Reachability::ReachableViaLocalAreaNetwork;
    carrier = true;
  }
  return carrier ? Reachability::ReachableViaCarrierDataNetwork : Reachability::NotReachable;
}

}  // namespace engine
