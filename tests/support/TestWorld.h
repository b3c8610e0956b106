#pragma once
// A fresh engine for one test: an empty world, time at zero, a temporary
// data folder, the project's assets (plus any test asset folder), a fixed
// seed, and helpers to run frames with scripted pointer input.
//
//   class MyTest : public tolvan::test::WorldTest {};
//   TEST_F(MyTest, Something) { RunFrames(10); }

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Screen.h"
#include "engine/assets/Resources.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/routine/Routine.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"
#include "engine/time/Time.h"

namespace tolvan::test {

inline std::filesystem::path SourceDir() {
#ifdef TOLVAN_SOURCE_DIR
  return TOLVAN_SOURCE_DIR;
#else
  return std::filesystem::current_path();
#endif
}

inline std::filesystem::path MakeTempDir(const std::string& tag) {
  auto base = std::filesystem::temp_directory_path() / "tolvan-tests";
  std::filesystem::create_directories(base);
  std::string pattern = (base / (tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = ::mkdtemp(buf.data());
  return made ? std::filesystem::path(made) : base / tag;
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = MakeTempDir("data");
    engine::AppSettings s;
    s.dataDir = dataDir;
    s.assetDirs = {SourceDir() / "assets"};
    for (auto& extra : ExtraAssetDirs()) s.assetDirs.push_back(extra);
    s.seed = 12345;
    s.consoleLevel = engine::LogLevel::Warning;
    std::string error;
    ASSERT_TRUE(engine::Application::Initialise(s, &error)) << error;
    platform = std::make_unique<engine::HeadlessPlatform>();
    ASSERT_TRUE(platform->Init(&error)) << error;
    engine::Input::Reset();
  }
  void TearDown() override {
    platform.reset();
    engine::Application::Shutdown();
    engine::Input::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  virtual std::vector<std::filesystem::path> ExtraAssetDirs() { return {}; }

  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine::FrameLoop::RunFrame(1.0 / 60.0);
  }
  void RunSeconds(double s) { RunFrames(static_cast<int>(s * 60.0 + 0.5)); }
  // Queues pointer events for the coming frames.
  void PointerDown(float x, float y, long frame) { Queue(engine::InputEvent::Kind::Down, x, y, frame); }
  void PointerMove(float x, float y, long frame) { Queue(engine::InputEvent::Kind::Move, x, y, frame); }
  void PointerUp(float x, float y, long frame) { Queue(engine::InputEvent::Kind::Up, x, y, frame); }
  // A tap: down in the next frame, up in the one after.
  void Tap(float x, float y) {
    long f = engine::Time::frameCount() + 1;
    PointerDown(x, y, f);
    PointerUp(x, y, f + 1);
  }

  std::filesystem::path dataDir;
  std::unique_ptr<engine::HeadlessPlatform> platform;

 private:
  void Queue(engine::InputEvent::Kind kind, float x, float y, long frame) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = {x, y};
    e.frame = frame;
    platform->Queue(e);
  }
};

}  // namespace tolvan::test
