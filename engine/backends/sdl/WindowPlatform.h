#pragma once
// The desktop window: SDL2 for the window, input, clipboard and sound,
// OpenGL 3.3 core (through libepoxy) for drawing. Portrait 540 x 960 by
// default, resizable, high-DPI aware; the game keeps 9:16 and letterboxes.
// 60 frames per second: vsync where the display has it, a frame limiter
// otherwise.
//
//   if (engine::WindowDisplayAvailable()) {
//     auto window = engine::CreateWindowPlatform({});
//     if (window->Init(&error)) ... Application::Run(*window, ...);
//   }

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/backends/sdl/GlRenderer.h"
#include "engine/backends/sdl/MixerAudioBackend.h"
#include "engine/backends/sdl/UiRenderer.h"

namespace engine {

class Image;

struct WindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Tolvan Run";
  bool vsync = true;
  double framesPerSecond = 60;  // 0: as fast as possible (benchmarks)
  bool audio = true;
};

class WindowPlatform : public Platform {
 public:
  explicit WindowPlatform(WindowOptions options);
  ~WindowPlatform() override;

  bool Init(std::string* error) override;
  double NextFrameDelta() override;
  bool running() const override { return running_; }
  bool headless() const override { return false; }
  void Shutdown() override;

  // Draws the current state once more and writes the window as a PNG.
  bool SaveScreenshot(const std::string& file, std::string* error);
  // The window's pixels (RGBA, rows from the top) after drawing the current state.
  std::vector<std::uint8_t> Capture(int& width, int& height);
  // Draws the frame now (the render stage calls this) and shows it.
  void RenderAndPresent();
  // Waits until the GPU has finished everything drawn so far (benchmarks).
  void WaitForGpu();

  // Draw calls of the last frame (world and UI), batches and instances of
  // the world, items of the UI.
  RenderFrameStats stats() const {
    RenderFrameStats s = renderer_.stats();
    s.uiItems = ui_.lastItems();
    return s;
  }
  const Letterbox& letterbox() const { return box_; }
  // The world's renderer, for what its GPU caches hold.
  const GlRenderer& renderer() const { return renderer_; }
  // The mixer when the audio device could be opened (sound is silent otherwise).
  MixerAudioBackend* audio() const { return audio_.get(); }

 private:
  struct Sdl;
  void PumpEvents();
  void Draw();
  void UpdateLetterbox();
  // Before the first frame of a newly loaded scene (see SceneLoads.h).
  void PrepareScene();

  WindowOptions options_;
  std::unique_ptr<Sdl> sdl_;
  GlRenderer renderer_;
  UiRenderer ui_;
  std::unique_ptr<MixerAudioBackend> audio_;
  DrawList list_;
  std::uint64_t sceneLoads_ = 0;
  std::vector<Renderer*> sceneRenderers_;
  std::vector<Image*> sceneImages_;
  Letterbox box_;
  int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
  bool running_ = true;
  bool initialised_ = false;
  bool firstFrameShown_ = false;
  int inputHook_ = 0, renderHook_ = 0;
  unsigned long long lastCounter_ = 0, startCounter_ = 0;
  long long fingerId_ = -1;  // the touch that acts as the primary pointer
};

// True when a display server is reachable ($DISPLAY or $WAYLAND_DISPLAY set).
bool WindowDisplayAvailable();
std::unique_ptr<WindowPlatform> CreateWindowPlatform(WindowOptions options = {});

}  // namespace engine
