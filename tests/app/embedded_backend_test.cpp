// The game's embedded back end starts on a worker thread: the server is
// serving by the time started() is ready, a failed start reports none with
// its reason logged on the main thread, and stopping while the start still
// runs waits for it.

#include "app/run/EmbeddedBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/log/Debug.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const char* name) {
  fs::path dir = fs::temp_directory_path() / ("tolvan-embedded-test-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir.parent_path());
  return dir;
}

backend::ServerOptions Options(const fs::path& dataDir) {
  backend::ServerOptions o;
  o.dataDir = dataDir;
  o.logToStderr = false;
  o.threads = 2;
  return o;
}

TEST(EmbeddedBackendTest, StartsOnAWorkerAndServesOnceStarted) {
  EmbeddedBackend embedded;
  EXPECT_FALSE(embedded.started().valid()) << "nothing pending before Start";
  embedded.Start(Options(FreshFolder("serves")));
  auto started = embedded.started();
  ASSERT_TRUE(started.valid());
  ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const std::optional<EmbeddedBackendAddress>& s = started.get();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rootUrl.rfind("http://127.0.0.1:", 0), 0u) << s->rootUrl;
  EXPECT_NE(s->rsaKey.find("<Modulus>"), std::string::npos);

  engine::LogCapture log;
  embedded.Poll();
  embedded.Poll();
  EXPECT_EQ(log.Count("embedded back end at " + s->rootUrl), 1) << "reported once";

  // It answers at once: the address is only handed out once it is up.
  const std::string hostPort = s->rootUrl.substr(7, s->rootUrl.find('/', 7) - 7);
  httplib::Client client("http://" + hostPort);
  auto answer = client.Get("/api/v1/server:status");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  embedded.Stop();
  EXPECT_FALSE(client.Get("/api/v1/server:status")) << "stopped";
}

TEST(EmbeddedBackendTest, AFailedStartGivesNoneAndLogsWhy) {
  // A regular file where the data folder should be: the start cannot make it.
  fs::path blocked = FreshFolder("blocked");
  std::ofstream(blocked) << "not a folder";
  EmbeddedBackend embedded;
  embedded.Start(Options(blocked / "backend"));
  auto started = embedded.started();
  ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_FALSE(started.get());
  engine::LogCapture log;
  embedded.Poll();
  EXPECT_TRUE(log.Contains("embedded back end did not start: ")) << "the reason goes to the log";
  fs::remove(blocked);
}

TEST(EmbeddedBackendTest, StoppingDuringTheStartWaitsForIt) {
  EmbeddedBackend embedded;
  embedded.Start(Options(FreshFolder("stop-early")));
  auto started = embedded.started();
  embedded.Stop();  // at once: the key pair of a fresh folder is still being made
  EXPECT_EQ(started.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(started.get()) << "the start finished before the stop";
}

}  // namespace
