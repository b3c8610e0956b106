// CTest's fixture around the back-end tests: "start" runs one PostgreSQL server for the
// whole test run and publishes where it is; "stop" stops and removes it.
#include <fcntl.h>

#include <iostream>

#include "tests/backend/PgClusterTestSupport.h"

int main(int argc, char** argv) {
  using backend_test::PgTestCluster;
  std::string command = argc > 1 ? argv[1] : "";
  const auto file = PgTestCluster::SharedFile();
  if (command == "start") {
    PgTestCluster cluster;
    std::string error = cluster.Start();
    if (!error.empty()) {
      // Without a server the PostgreSQL cases fail with this same message.
      std::cerr << "no PostgreSQL server for the tests: " << error << "\n";
      std::filesystem::remove(file);
      return 0;
    }
    if (!cluster.Publish(file)) return 1;
    cluster.Release();
    std::cout << "PostgreSQL test server running\n";
    return 0;
  }
  if (command == "stop") {
    PgTestCluster cluster;
    if (cluster.Adopt(file) || std::filesystem::exists(file)) cluster.StopPublished();
    std::filesystem::remove(file);
    return 0;
  }
  std::cerr << "usage: " << argv[0] << " start|stop\n";
  return 2;
}
