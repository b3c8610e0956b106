#pragma once
// The game playing itself (tolvan-run --autoplay): the AutoPilot steers the
// squad, and between runs the player taps through the screens on its way
// (AutoplayTaps) with pointer events at the buttons' places on the screen,
// as a person's taps arrive: a button covered by another screen cannot be
// pressed. It taps the topmost listed screen only, waits a moment after a
// screen appears and after every tap, and never taps during a run.
//
//   Autoplay autoplay(pointer);          // pointer: where the events go
//   each frame: autoplay.BeforeFrame();  // queues the next frame's events

#include <optional>
#include <string>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/math/Vector.h"
#include "engine/object/GameObject.h"
#include "game/LevelTools/AutoPilot.h"

class Autoplay {
 public:
  // Seconds a screen shows before the first tap, and between two taps.
  static constexpr float kSettleSeconds = 0.6f;

  struct Options {
    bool steer = true;  // the AutoPilot plays the runs
    bool taps = true;   // the screens are tapped through
  };

  Autoplay(engine::HeadlessPlatform& pointer, Options options);
  explicit Autoplay(engine::HeadlessPlatform& pointer) : Autoplay(pointer, Options{}) {}

  void BeforeFrame();

  // The screen and button the next tap goes to, if any (tests, logs).
  struct Target {
    engine::GameObject* screen = nullptr;
    engine::GameObject* button = nullptr;
    std::string screenClass;
    engine::Vector2 position{};
  };
  static std::optional<Target> NextTarget();
  // Where a widget's centre is on the screen (pixels from the bottom left).
  static std::optional<engine::Vector2> ScreenPoint(engine::GameObject* widget);
  // A point of the widget that a tap would reach (nothing drawn over it),
  // or none when it is covered everywhere.
  static std::optional<engine::Vector2> UncoveredPoint(engine::GameObject* widget);
  int taps() const { return m_taps; }
  const std::string& lastTapped() const { return m_lastTapped; }

 private:
  bool RunInProgress() const;
  void Queue(engine::InputEvent::Kind kind, engine::Vector2 at, long inFrames);

  engine::HeadlessPlatform& m_pointer;
  Options m_options;
  AutoPilot m_pilot;
  engine::Ref<engine::GameObject> m_seenScreen;
  engine::Ref<engine::GameObject> m_seenButton;
  float m_waited = 0;
  int m_taps = 0;
  std::string m_lastTapped;
};
