#pragma once
// The game playing itself (tolvan-run --autoplay): the AutoPilot steers the
// squad, and between runs the player taps through the screens on its way
// (AutoplayTaps) with pointer events at the buttons' places on the screen,
// as a person's taps arrive: a button covered by another screen cannot be
// pressed. It taps the topmost listed screen only, waits a moment after a
// screen appears and after every tap, waits while the game has a request
// to the back end in flight, and never taps during a run.
//
//   Autoplay autoplay(pointer);          // pointer: where the events go
//   each frame: autoplay.BeforeFrame();  // queues the next frame's events
//
// With a tour (Options::tour) the player also makes the tour's visits from
// the main screen of a normal level, in order, before it starts the run;
// after a "quit" stop, finished() is true and the program ends.

#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/math/Vector.h"
#include "engine/object/GameObject.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/AutoplayTaps.h"

class Autoplay {
 public:
  // Seconds a screen shows before the first tap, and between two taps.
  static constexpr float kSettleSeconds = 0.6f;

  struct Options {
    bool steer = true;  // the AutoPilot plays the runs
    bool taps = true;   // the screens are tapped through
    std::vector<AutoplayTourStop> tour;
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
  // The same with the taps of each screen class from `lookup` (null: the
  // screen is left alone).
  using TapLookup = const AutoplayTap* (*)(std::string_view screenClass, const void* context);
  static std::optional<Target> NextTarget(TapLookup lookup, const void* context);
  // Where a widget's centre is on the screen (pixels from the bottom left).
  static std::optional<engine::Vector2> ScreenPoint(engine::GameObject* widget);
  // A point of the widget that a tap would reach (nothing drawn over it),
  // or none when it is covered everywhere.
  static std::optional<engine::Vector2> UncoveredPoint(engine::GameObject* widget);
  int taps() const { return m_taps; }
  const std::string& lastTapped() const { return m_lastTapped; }
  // The tour's stops made so far, and whether its "quit" has been reached.
  size_t stopsMade() const { return m_stop; }
  bool finished() const { return m_finished; }

 private:
  bool RunInProgress() const;
  void Queue(engine::InputEvent::Kind kind, engine::Vector2 at, long inFrames);
  // The taps of a screen class while the tour is on: the current visit's
  // buttons on its screen and its opener on a due main screen, else the table.
  const AutoplayTap* TourTap(std::string_view screenClass) const;
  const AutoplayTourStop* CurrentStop() const {
    return m_stop < m_options.tour.size() ? &m_options.tour[m_stop] : nullptr;
  }
  bool StopDue() const;
  // Follows the current visit's screen: shown, then gone ends the visit.
  void FollowVisit();
  void Tapped(const Target& target);

  engine::HeadlessPlatform& m_pointer;
  Options m_options;
  AutoPilot m_pilot;
  engine::Ref<engine::GameObject> m_seenScreen;
  engine::Ref<engine::GameObject> m_seenButton;
  float m_waited = 0;
  int m_taps = 0;
  std::string m_lastTapped;
  // The tour: the current stop, whether its visit's screen was opened and
  // has shown, how many of its actions are behind, and the tap on offer.
  size_t m_stop = 0;
  bool m_opened = false;
  bool m_shown = false;
  float m_openWait = 0;
  size_t m_actionsDone = 0;
  bool m_finished = false;
  mutable AutoplayTap m_tourTap;
};
