// The game's embedded back end starts on a worker thread: the outcome
// reaches the caller's hook on that thread before started() is ready, the
// server is serving by then, a failed start reports none with its reason
// logged on the main thread, and stopping while the start still runs waits
// for it.

#include "app/run/EmbeddedBackend.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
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
  std::atomic<bool> hookRan{false};
  std::thread::id hookThread;
  embedded.Start(Options(FreshFolder("serves")), [&](const std::optional<EmbeddedBackend::Started>& s) {
    hookThread = std::this_thread::get_id();
    EXPECT_TRUE(s.has_value());
    hookRan = true;
  });
  auto started = embedded.started();
  ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_TRUE(hookRan) << "the hook runs before started() is ready";
  EXPECT_NE(hookThread, std::this_thread::get_id());
  const std::optional<EmbeddedBackend::Started>& s = started.get();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->baseUrl.rfind("http://127.0.0.1:", 0), 0u) << s->baseUrl;
  EXPECT_NE(s->publicKeyXml.find("<Modulus>"), std::string::npos);

  engine::LogCapture log;
  embedded.Poll();
  embedded.Poll();
  EXPECT_EQ(log.Count("embedded back end at " + s->baseUrl), 1) << "reported once";

  // It answers at once: the address is only handed out once it is up.
  const std::string hostPort = s->baseUrl.substr(7, s->baseUrl.find('/', 7) - 7);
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
  std::optional<bool> hookSawStart;
  embedded.Start(Options(blocked / "backend"),
                 [&](const std::optional<EmbeddedBackend::Started>& s) { hookSawStart = s.has_value(); });
  auto started = embedded.started();
  ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_FALSE(started.get());
  EXPECT_EQ(hookSawStart, false);
  engine::LogCapture log;
  embedded.Poll();
  EXPECT_TRUE(log.Contains("embedded back end did not start: ")) << "the reason goes to the log";
  fs::remove(blocked);
}

TEST(EmbeddedBackendTest, StoppingDuringTheStartWaitsForIt) {
  EmbeddedBackend embedded;
  std::atomic<bool> hookRan{false};
  embedded.Start(Options(FreshFolder("stop-early")),
                 [&](const std::optional<EmbeddedBackend::Started>&) { hookRan = true; });
  embedded.Stop();  // at once: the key pair of a fresh folder is still being made
  EXPECT_TRUE(hookRan);
  EXPECT_EQ(embedded.started().wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

}  // namespace
