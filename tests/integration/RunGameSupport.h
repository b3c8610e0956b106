#pragma once
// Runs tolvan-run as a player (or a test script) would and reads what it
// left behind: the log, the stored save record, the analytics lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/network/Network.h"
#include "tests/support/TestWorld.h"

namespace tolvan::test {

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Quote(const std::string& s) { return "'" + s + "'"; }

class RunGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(TOLVAN_RUN_PROGRAM)) << "build tolvan-run first: " << TOLVAN_RUN_PROGRAM;
    dir = MakeTempDir("rungame");
    data = dir / "data";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The game's main screen refuses a start without a network; a machine
  // without one cannot play a run.
  static bool MachineHasNetwork() { return engine::Network::Probe() != engine::Reachability::NotReachable; }

  // Runs the program with the project's assets and this test's data folder;
  // returns its exit status, the console output in `output`.
  int Run(const std::string& args, std::string* output = nullptr) {
    std::string cmd = Quote(TOLVAN_RUN_PROGRAM) + " --assets " + Quote((SourceDir() / "assets").string()) +
                      " --data-dir " + Quote(data.string()) + " " + args + " > " + Quote((dir / "out.txt").string()) +
                      " 2>&1";
    int rc = std::system(cmd.c_str());
    if (output) *output = ReadText(dir / "out.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string Log() const { return ReadText(data / "log.txt"); }
  // The stored save record (empty when there is none).
  nlohmann::json SaveRecord() const {
    auto prefs = nlohmann::json::parse(ReadText(data / "prefs.json"), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("TolvanRun_SAVE_DATA")) return {};
    return nlohmann::json::parse(prefs["TolvanRun_SAVE_DATA"].get<std::string>(), nullptr, false);
  }
  std::vector<std::string> AnalyticsLines(const std::string& needle) const {
    std::vector<std::string> out;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
  }
  static size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
  }

  std::filesystem::path dir, data;
};

}  // namespace tolvan::test
