#pragma once
// A player that plays a level through the pointer only, as a person would:
// it looks at the track ahead (gates, boxes, jump pads, recruits and
// diamonds are all visible), picks the side of the next row that leaves
// the squad biggest, and drags its finger to get there. It taps the
// lottery machine once its hint shows.

#include <optional>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/math/Vector.h"

class Player;
class GameLevelMgr;

class AutoPilot {
 public:
  // Fastest finger move, screen pixels per frame.
  static constexpr float kMaxStepPixels = 45;
  // Closer than this to its target the squad is left alone (world units).
  static constexpr float kDeadZone = 0.04f;

  explicit AutoPilot(engine::HeadlessPlatform& platform) : m_platform(platform) {}

  // Decides this frame's finger and queues it for the coming frame.
  void BeforeFrame();

  // The x the squad is steered to now, if any.
  std::optional<float> target() const { return m_target; }

  // The x the next row ahead of a squad at z with `life` members asks for
  // (none: no row ahead). Exposed for tests.
  static std::optional<float> ChooseTarget(const GameLevelMgr& mgr, float z, float x, int life);

 private:
  void Press(engine::Vector2 at);
  void Move(engine::Vector2 to);
  void Release();
  void Queue(engine::InputEvent::Kind kind, engine::Vector2 at);

  engine::HeadlessPlatform& m_platform;
  bool m_down = false;
  bool m_releaseQueued = false;
  engine::Vector2 m_finger{};
  std::optional<float> m_target;
};
