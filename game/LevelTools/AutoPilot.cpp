#include "game/LevelTools/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/GameLevelMgr.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartGold.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartLottery.h"
#include "game/Parts/PartNPC.h"
#include "units/Player.h"
#include "units/PlayerDefine.h"

using namespace engine;

namespace {

constexpr float kLaneX[3] = {-1.1f, 0.0f, 1.1f};
// Parts within this distance along the track belong to one row.
constexpr float kRowSpan = 1.0f;
// A part this far behind the squad has been passed.
constexpr float kPassed = 0.3f;

int Clamp(int life) { return std::clamp(life, 0, PlayerDefine::MaxLife); }

}  // namespace

const std::vector<AutoPilot::Seen>& AutoPilot::Look(const GameLevelMgr& mgr) {
  if (m_seenLevel && m_seenLevel.get() == mgr.LevelRoot()) return m_seen;
  m_seenLevel = mgr.LevelRoot();
  m_seen.clear();
  for (const auto& ref : mgr.allParts()) {
    PartBase* part = ref.get();
    if (!part) continue;
    Seen::Kind kind;
    if (engine::ComponentCast<PartAdditionProp>(part)) kind = Seen::Kind::Gate;
    else if (engine::ComponentCast<PartBox>(part)) kind = Seen::Kind::Box;
    else if (engine::ComponentCast<PartJump>(part)) kind = Seen::Kind::Jump;
    else if (engine::ComponentCast<PartNPC>(part)) kind = Seen::Kind::Recruit;
    else if (engine::ComponentCast<PartGold>(part)) kind = Seen::Kind::Diamond;
    else continue;
    Vector3 p = part->transform()->position();
    m_seen.push_back({kind, part, p.x, p.z});
  }
  std::sort(m_seen.begin(), m_seen.end(), [](const Seen& a, const Seen& b) { return a.z < b.z; });
  return m_seen;
}

std::optional<float> AutoPilot::ChooseTarget(const GameLevelMgr& mgr, float z, float x, int life) {
  const std::vector<Seen>& seen = Look(mgr);
  // The first part ahead that is still there starts the row.
  auto first = std::find_if(seen.begin(), seen.end(), [z](const Seen& s) {
    return s.z >= z + kPassed && s.part && s.part->gameObject()->activeInHierarchy();
  });
  if (first == seen.end()) return std::nullopt;
  const float rowZ = first->z;
  float bestX = x;
  int bestLife = std::numeric_limits<int>::min();
  float bestDistance = std::numeric_limits<float>::max();
  // Better outcome first; between equals, the shorter move.
  auto offer = [&](float optionX, int outcome) {
    float distance = std::fabs(optionX - x);
    if (outcome > bestLife || (outcome == bestLife && distance < bestDistance)) {
      bestLife = outcome;
      bestX = optionX;
      bestDistance = distance;
    }
  };
  for (auto it = first; it != seen.end(); ++it) {
    const Seen& s = *it;
    if (s.z > rowZ + kRowSpan) break;
    PartBase* part = s.part.get();
    if (!part || !part->gameObject()->activeInHierarchy()) continue;
    switch (s.kind) {
      case Seen::Kind::Gate: {
        auto* gate = static_cast<PartAdditionProp*>(part);
        offer(s.x, Clamp(life + PartAdditionProp::Change(gate->AddType, gate->Value, life)));
        break;
      }
      case Seen::Kind::Box: {
        auto* box = static_cast<PartBox*>(part);
        const int counts[3] = {box->Site1, box->Site2, box->Site3};
        for (int lane = 0; lane < 3; ++lane) offer(s.x + kLaneX[lane], Clamp(life - std::max(0, counts[lane])));
        break;
      }
      case Seen::Kind::Jump:
        offer(s.x, Clamp(life + static_cast<PartJump*>(part)->Value));
        break;
      case Seen::Kind::Recruit:
        offer(s.x, Clamp(life + 1));
        break;
      case Seen::Kind::Diamond:
        // Diamonds do not change the squad; they are worth a short detour.
        offer(s.x, life);
        break;
    }
  }
  return bestX;
}

void AutoPilot::Queue(InputEvent::Kind kind, Vector2 at) {
  InputEvent e;
  e.kind = kind;
  e.position = at;
  e.frame = Time::frameCount() + 1;
  m_platform.Queue(e);
}

void AutoPilot::Press(Vector2 at) {
  m_finger = at;
  m_down = true;
  Queue(InputEvent::Kind::Down, at);
}

void AutoPilot::Move(Vector2 to) {
  m_finger = to;
  Queue(InputEvent::Kind::Move, to);
}

void AutoPilot::Release() {
  m_down = false;
  Queue(InputEvent::Kind::Up, m_finger);
}

void AutoPilot::BeforeFrame() {
  m_target.reset();
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  Player* player = mgr ? mgr->Own.get() : nullptr;
  UnitData* data = player ? player->Data() : nullptr;
  // Once a run is over (or its squad gone) the finger comes up, so the next
  // run starts with a fresh press and taps on the screens are not lost.
  if (!data || data->State == PlayerState::None) {
    if (m_down) Release();
    if (!data) return;
  }
  const Vector2 centre{Screen::width() * 0.5f, Screen::height() * 0.3f};

  // A lottery machine waits for a tap once its hint shows.
  if (!m_lotteryLevel || m_lotteryLevel.get() != mgr->LevelRoot()) {
    m_lotteryLevel = mgr->LevelRoot();
    m_lotteries.clear();
    for (const auto& ref : mgr->allParts())
      if (auto* lottery = engine::ComponentCast<PartLottery>(ref.get())) m_lotteries.emplace_back(lottery);
  }
  for (const auto& ref : m_lotteries)
    if (PartLottery* lottery = ref.get())
      if (lottery->hit() && lottery->clickState() == PartLottery::ClickState::None && lottery->hintShown()) {
        if (m_down) Release();
        else if (!m_releaseQueued) {
          Press(centre);
          m_releaseQueued = true;
        } else {
          Release();
          m_releaseQueued = false;
        }
        return;
      }
  m_releaseQueued = false;

  if (data->IsPause || data->State != PlayerState::Move || !data->Touch) return;

  Transform* root = player->transform();
  Vector3 pos = root->position();
  m_target = ChooseTarget(*mgr, pos.z, pos.x, data->Life);
  if (!m_down) {
    // The first frame of a drag moves nothing; the finger goes down now.
    Press(centre);
    return;
  }
  if (!m_target) return;
  Camera* camera = Camera::main();
  if (!camera) return;
  float delta = *m_target - pos.x;
  if (std::fabs(delta) < kDeadZone) return;
  // Screen pixels per world unit across the track at the squad's depth.
  float pixelsPerUnit = camera->WorldToScreenPoint(pos + Vector3::right()).x - camera->WorldToScreenPoint(pos).x;
  if (pixelsPerUnit <= 0) return;
  float step = std::clamp(delta / PlayerDefine::MouseLR_Ratio * pixelsPerUnit, -kMaxStepPixels, kMaxStepPixels);
  Vector2 next{m_finger.x + step, m_finger.y};
  const float margin = 30;
  if (next.x < margin || next.x > Screen::width() - margin) {
    // Out of room at the edge: lift the finger; the next frame starts a new drag.
    Release();
    return;
  }
  Move(next);
}
