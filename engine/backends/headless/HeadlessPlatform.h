#pragma once
// Runs the game without a window: a fixed time step (default 1/60 s), a
// screen of a given size (default 1080 x 1920) and pointer input from a
// script. Deterministic: the same seed and script give the same run.
//
// Input script: one event a line, '#' starts a comment:
//   frame 30 down 540 400     pointer pressed at frame 30 at (540, 400)
//   time 0.75 move 600 400    at 0.75 s of game time
//   frame 45 up 600 400
//   frame 50 text hello       typed text
// Screen coordinates are pixels from the bottom-left corner.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Platform.h"
#include "engine/math/Vector.h"

namespace engine {

struct InputEvent {
  enum class Kind { Down, Move, Up, Text, Backspace, Submit };
  bool byTime = false;
  long frame = 0;
  double time = 0;
  Kind kind = Kind::Down;
  Vector2 position{};
  std::string text;
};

// Parses a script; false with "line N: ..." on the first bad line.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>& out, std::string* error);

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform(double step = 1.0 / 60.0, int width = 1080, int height = 1920);
  ~HeadlessPlatform() override;

  bool Init(std::string* error) override;
  double NextFrameDelta() override { return step_; }
  bool running() const override { return true; }
  bool headless() const override { return true; }
  void Shutdown() override;

  void SetScript(std::vector<InputEvent> events);
  bool LoadScript(const std::filesystem::path& file, std::string* error);
  // Adds one event (tests); events are applied at the input step of their frame.
  void Queue(InputEvent e);

 private:
  void ApplyDueEvents();
  double step_;
  int width_, height_;
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  int hook_ = 0;
};

}  // namespace engine
