#include "app/run/GameTools.h"

#include "engine/app/FrameLoop.h"
#include "engine/app/Screen.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/log/Debug.h"
#include "game/GameMain.h"
#include "game/LevelTools/Autoplay.h"
#include "game/LevelTools/TestLevelMono.h"

bool ApplyTestTools(const RunOptions& options) {
  if (options.wipeSettings) TestLevelMono::RemoveGameData();
  if (!options.level && !options.money && !options.endGroup) return true;
  if (!TestLevelMono::SetRecord(options.level, options.money, options.endGroup)) return false;
  engine::Debug::Log("save record set by the test tool");
  // Whatever the start-up gate does first, the game flow then loads the
  // level of the new counter.
  GameMain::AfterNextInit([] { TestLevelMono::PostEnterGame(); });
  return true;
}

struct AutoplayHook::Impl {
  // In the window, the player's pointer events go through a scripted pointer
  // of their own that feeds the same input step as the window's events.
  std::unique_ptr<engine::HeadlessPlatform> feed;
  std::unique_ptr<Autoplay> autoplay;
  int hook = 0;
};

AutoplayHook::AutoplayHook(engine::Platform& platform, bool steerOnly, std::vector<AutoplayTourStop> tour)
    : impl_(std::make_unique<Impl>()) {
  auto* pointer = dynamic_cast<engine::HeadlessPlatform*>(&platform);
  if (!pointer) {
    impl_->feed = std::make_unique<engine::HeadlessPlatform>(1.0 / 60.0, engine::Screen::width(), engine::Screen::height());
    impl_->feed->Init(nullptr);
    pointer = impl_->feed.get();
  }
  Autoplay::Options options;
  options.taps = !steerOnly;
  options.tour = std::move(tour);
  impl_->autoplay = std::make_unique<Autoplay>(*pointer, options);
  Autoplay* autoplay = impl_->autoplay.get();
  // After the frame's updates: the events are queued for the next frame.
  impl_->hook = engine::FrameLoop::AddHook(engine::FrameStage::Http, [autoplay] { autoplay->BeforeFrame(); });
}

bool AutoplayHook::finished() const { return impl_->autoplay->finished(); }

AutoplayHook::~AutoplayHook() {
  if (impl_->hook) engine::FrameLoop::RemoveHook(impl_->hook);
  if (impl_->feed) impl_->feed->Shutdown();
}
