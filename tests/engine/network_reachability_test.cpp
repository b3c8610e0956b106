// The machine's reachability: which routing-table rows count as a way out,
// which interfaces count, and the override used by tests and --offline.

#include <gtest/gtest.h>

#include "engine/network/Network.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// The column line that opens the IPv4 table. It is not a route, so a table holding this line alone
// must yield no interfaces.
const char* kIpv4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Puts the header before the rows; V4("") is therefore a table with a header and no routes, unlike
// the wholly empty string in the last case.
std::string V4(const std::string& rows) { return kIpv4Header + rows; }

TEST(NetworkRoutes, DefaultRouteInterfacesFromTheKernelTables) {
  struct Case {
    const char* name;
    std::string v4;
    std::string v6;
    std::vector<std::string> expected;
  };
  // Zero destination with prefix length 00 makes this a default route. The interface name is the
  // last field here, whereas IPv4 rows start with it.
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
      "00000400 00000002 00000000 00000003     wlan0\n";
  // Also a zero destination with prefix 00, but its flags carry the reject bit (0200) and lack the
  // up bit (0001), and it sits on lo, so it must not count.
  const std::string v6LoopReject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200       lo\n";
  // Up, but its prefix length is hex 40, that is 64 bits, so it reaches one subnet only.
  const std::string v6Subnet =
      "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "00000100 00000001 00000000 00000001     eth1\n";
  // The IPv4 rows differ from the accepted one mainly in the flags: 0003 is up plus gateway, 0002
  // lacks up, and 0201 is up but rejecting. Malformed lines must be skipped without yielding a
  // name.
  const Case cases[] = {
      {"ipv4 default via gateway", V4("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"), "", {"eth0"}},
      {"subnet route only", V4("eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"), "", {}},
      {"default route that is down", V4("eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"), "", {}},
      {"rejecting default", V4("eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n"), "", {}},
      {"loopback default", V4("lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"), "", {}},
      {"ipv6 default", V4(""), v6Default, {"wlan0"}},
      {"ipv6 reject on loopback and a subnet", V4(""), v6LoopReject + v6Subnet, {}},
      {"both tables, one interface once",
       V4("wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"), v6Default, {"wlan0"}},
      {"two ways out", V4("eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                          "wwan0\t00000000\t0100000A\t0003\t0\t0\t700\t00000000\t0\t0\t0\n"),
       "", {"eth0", "wwan0"}},
      {"garbage and short lines", V4("eth0 zz\n\nnot a route line at all\n"), "x y z\n", {}},
      {"empty tables", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares vectors, so order and repeats matter: eth0 must precede wwan0, and wlan0 found in
    // both tables must appear once.
    EXPECT_EQ(Network::DefaultRouteInterfaces(c.v4, c.v6), c.expected);
  }
}

TEST(NetworkRoutes, ClassifyNeedsARunningInterfaceAndPrefersTheLocalNetwork) {
  struct Case {
    const char* name;
    std::vector<std::string> routes;
    std::set<std::string> running;
    Reachability expected;
  };
  // A route counts only if its interface is also in the running set. With ppp0 and eth0 routed but
  // only eth0 running, the result is the local network.
  const Case cases[] = {
      {"lan up", {"eth0"}, {"eth0"}, Reachability::ReachableViaLocalAreaNetwork},
      {"route on an interface that is not running", {"eth0"}, {"wlan0"}, Reachability::NotReachable},
      {"carrier only", {"wwan0"}, {"wwan0"}, Reachability::ReachableViaCarrierDataNetwork},
      {"carrier and lan", {"rmnet0", "wlan0"}, {"rmnet0", "wlan0"}, Reachability::ReachableViaLocalAreaNetwork},
      {"carrier down, lan up", {"ppp0", "eth0"}, {"eth0"}, Reachability::ReachableViaLocalAreaNetwork},
      {"loopback never counts", {"lo"}, {"lo"}, Reachability::NotReachable},
      {"no routes", {}, {"eth0"}, Reachability::NotReachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Network::Classify(c.routes, c.running), c.expected);
  }
}

class NetworkOverrideTest : public tolvan::test::WorldTest {};

TEST_F(NetworkOverrideTest, OverrideWinsUntilShutdown) {
  Network::SetOverride(Reachability::NotReachable);
  EXPECT_EQ(Network::reachability(), Reachability::NotReachable);
  Network::SetOverride(Reachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Network::reachability(), Reachability::ReachableViaCarrierDataNetwork);
  Network::SetOverride(std::nullopt);
  // No fixed value can be expected, since the answer depends on the machine running the test.
  EXPECT_EQ(Network::reachability(), Network::Probe()) << "without an override the machine answers";
  // Set again because the override was just cleared; otherwise the check after Shutdown would pass
  // even if Shutdown left overrides alone.
  Network::SetOverride(Reachability::NotReachable);
  engine::Application::Shutdown();
  EXPECT_FALSE(Network::override_value().has_value()) << "a new run starts with the machine's answer";
  // Starts the engine again on the fixture's data directory, so the test does not end with it shut
  // down.
  std::string error;
  engine::AppSettings s;
  s.dataDir = dataDir;
  ASSERT_TRUE(engine::Application::Initialise(s, &error)) << error;
}

}  // namespace
