#pragma once
// A player that plays a level through the pointer only, as a person would:
// it looks at the track ahead (gates, boxes, jump pads, recruits and
// diamonds are all visible), picks the side of the next row that leaves
// the squad biggest, and drags its finger to get there. It taps the
// lottery machine once its hint shows.

#include <optional>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/math/Vector.h"
#include "engine/object/GameObject.h"

class Player;
class GameLevelMgr;
class PartBase;
class PartLottery;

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
  std::optional<float> ChooseTarget(const GameLevelMgr& mgr, float z, float x, int life);

  // A part that matters for steering, as the pilot sees it.
  struct Seen {
    enum class Kind { Gate, Box, Jump, Recruit, Diamond } kind;
    engine::Ref<PartBase> part;
    float x, z;
  };

 private:
  // The steering parts of the loaded level by their place along the track
  // (looked at again when another level is loaded).
  const std::vector<Seen>& Look(const GameLevelMgr& mgr);

  void Press(engine::Vector2 at);
  void Move(engine::Vector2 to);
  void Release();
  void Queue(engine::InputEvent::Kind kind, engine::Vector2 at);

  engine::HeadlessPlatform& m_platform;
  bool m_down = false;
  bool m_releaseQueued = false;
  engine::Vector2 m_finger{};
  std::optional<float> m_target;
  engine::Ref<engine::GameObject> m_seenLevel;
  std::vector<Seen> m_seen;
  // The lottery machines of the loaded level, in part order.
  engine::Ref<engine::GameObject> m_lotteryLevel;
  std::vector<engine::Ref<PartLottery>> m_lotteries;
};
