/*
 * Steps the engine frame by frame through one level and gathers a LevelRunResult from messages and
 * from the player's state. The constructor subscribes two handlers that record the result and the
 * money; Play starts the run and loops until a handler has set m_resultSeen, the squad is gone or
 * has fallen, or the frames run out. Load has to succeed before Play, as it builds the level that
 * Play looks for a player in. With a trace set, contacts and frames are appended to one string in
 * the order they happen.
 */
#include "game/LevelTools/LevelRunner.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "core/User.h"
#include "engine/app/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelSession.h"
#include "units/Monster.h"
#include "units/Player.h"

using namespace engine;

// Both handlers capture this and are kept as members, so that the destructor can unregister the
// same handlers. The first result freezes m_lastMoney: money messages that come after it do not
// count as diamonds.
LevelRunner::LevelRunner(HeadlessPlatform& platform) : m_platform(platform) {
  m_onResult = GameMain::MakeHandler([this](EventMsgArgs* args) {
    if (auto* r = dynamic_cast<EventMsgArgs_Result*>(args)) {
      m_resultSeen = true;
      m_win = r->Win;
      m_value = r->Value;
    }
  });
  m_onMoney = GameMain::MakeHandler([this](EventMsgArgs* args) {
    if (auto* m = dynamic_cast<EventMsgArgs_Money*>(args))
      if (!m_resultSeen) m_lastMoney = m->Value;
  });
  GameMain::Instance()->RegisterMessage(EventMsgID::Result, m_onResult);
  GameMain::Instance()->RegisterMessage(EventMsgID::Money, m_onMoney);
}

// The contact observer holds this object as its context, so it has to be removed too. Existing()
// is tested because the controller may already be gone.
LevelRunner::~LevelRunner() {
  SetTrace(nullptr);
  if (GameMain* main = GameMain::Existing()) {
    main->UnregisterMessage(EventMsgID::Result, m_onResult);
    main->UnregisterMessage(EventMsgID::Money, m_onMoney);
  }
}

namespace {

void AppendBits(std::string& out, Vector3 v) {
  // Three values of a space and eight hex digits take 27 characters and the end mark one more, so
  // 40 is enough. 1.0f is written as 3f800000.
  char text[40];
  std::snprintf(text, sizeof text, " %08" PRIx32 " %08" PRIx32 " %08" PRIx32, std::bit_cast<std::uint32_t>(v.x),
                std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(v.z));
  out += text;
}

}  // namespace

// A static function, so the runner comes in through context. m_trace is not tested here because
// SetTrace registers this observer only while there is a string to write to.
void LevelRunner::TraceContact(const Collider& a, const Collider& b, bool enter, void* context) {
  auto* runner = static_cast<LevelRunner*>(context);
  std::string& out = *runner->m_trace;
  out += std::to_string(Time::frameCount() - runner->m_frameBase);
  out += enter ? " enter " : " exit ";
  out += a.gameObject()->name;
  AppendBits(out, a.transform()->position());
  out += " | ";
  out += b.gameObject()->name;
  AppendBits(out, b.transform()->position());
  out += '\n';
}

void LevelRunner::SetTrace(std::string* out) {
  if (m_trace) Physics::SetContactObserver(nullptr, nullptr);
  m_trace = out;
  if (m_trace) Physics::SetContactObserver(TraceContact, this);
}

void LevelRunner::TraceFrame() {
  Player* player = GameLevelMgr::Instance()->Own.get();
  if (!m_trace || !player) return;
  std::string& out = *m_trace;
  out += std::to_string(Time::frameCount() - m_frameBase);
  out += " squad";
  AppendBits(out, player->transform()->position());
  for (int i = 0; i < player->MonsterCount(); ++i)
    if (Monster* m = player->MonsterAt(i)) AppendBits(out, m->transform()->position());
  out += '\n';
}

bool LevelRunner::Load(int levelID, std::optional<int> endGroup, std::string* error) {
  m_level = levelID;
  // Taken before the level is built, so the frame numbers in a trace count from the load and do
  // not depend on what ran earlier.
  m_frameBase = Time::frameCount();
  if (endGroup) {
    GameData& save = User::Instance()->Data();
    // EndIndex goes back to 0 only when the group changes; asking for the group already in the
    // save keeps its progress.
    if (save.EndGroupID != *endGroup) save.EndIndex = 0;
    save.EndGroupID = *endGroup;
  }
  LevelSession::ResetCamera();
  if (!GameLevelMgr::Instance()->LoadLevel(levelID)) {
    if (error) *error = "level " + std::to_string(levelID) + " cannot be built (see the log)";
    return false;
  }
  FrameLoop::RunFrame(kFrameSeconds);
  return true;
}

LevelRunResult LevelRunner::Play(AutoPilot* pilot, long maxFrames) {
  LevelRunResult result;
  result.level = m_level;
  GameLevelMgr* mgr = GameLevelMgr::Instance();
  Player* player = mgr->Own.get();
  // Without a player there is nothing to run: the result carries just the level number, with
  // finished false and an empty profile.
  if (!player || !player->Data()) return result;

  m_resultSeen = false;
  const int moneyBefore = User::Instance()->Data().money;
  // The starting value for when no money message arrives: with 100 money and a Diamond of 3 it is
  // 103, which gives 3 diamonds at the end.
  m_lastMoney = moneyBefore + player->Data()->Diamond;
  if (!m_script.empty()) {
    // A copy is shifted, so m_script stays relative to the run's start and can serve another Play.
    // With the frame count at 200, an event at frame 5 is due at frame 205.
    std::vector<InputEvent> shifted = m_script;
    for (InputEvent& e : shifted) {
      e.frame += Time::frameCount();
      e.time += Time::timeAsDouble();
    }
    m_platform.SetScript(std::move(shifted));
  }
  mgr->GameStart();

  bool reachedFinish = false;
  float multiple = 0;
  long frames = 0;
  result.trackLength = mgr->endZ();
  auto sample = [&](Vector3 at, int members) {
    // Drops a sample when the size is unchanged and the squad is less than kSampleStep beyond the
    // last one kept. A change of size is recorded at any distance.
    if (!result.profile.empty()) {
      const SquadSample& last = result.profile.back();
      if (last.members == members && at.z - last.z < kSampleStep) return;
    }
    result.profile.push_back({at.z, members, at.x});
  };
  sample(player->transform()->position(), player->Data()->Life);
  // Below the lowest road by this much the squad has left the track: it
  // falls for ever and the game never ends the run.
  float lowest = 0;
  // Takes both ends of each group, starting from 0. A group at y -4 with layer -6 gives a lowest
  // of -10, so the squad counts as fallen below -22.
  for (const GameLevelMgr::PlacedGroup& g : mgr->placedGroups()) lowest = std::min({lowest, g.y, g.y + g.layer});
  const float fallen = lowest - kFallDepth;
  while (!m_resultSeen && frames < maxFrames) {
    if (pilot) pilot->BeforeFrame();
    FrameLoop::RunFrame(kFrameSeconds);
    ++frames;
    TraceFrame();
    // Fetched again after every frame, as the frame may have removed the player; the run then
    // stops without a result.
    player = mgr->Own.get();
    UnitData* data = player ? player->Data() : nullptr;
    if (!data) break;
    sample(player->transform()->position(), data->Life);
    if (player->transform()->position().y < fallen) {
      result.fellOffAt = player->transform()->position().z;
      break;
    }
    if (!reachedFinish && data->IsEnd) {
      reachedFinish = true;
      result.membersAtFinish = data->Life;
    }
    // The end parts raise the multiplier once more after the reward was
    // computed; the value of the last frame before the result is the one paid.
    if (data->State != PlayerState::None) multiple = player->m_multiple;
  }

  const GameData& save = User::Instance()->Data();
  result.finished = m_resultSeen;
  result.win = m_resultSeen && m_win;
  // m_value counts only for a win, so a lost run reports a reward of 0.
  result.reward = result.win ? m_value : 0;
  result.diamonds = std::max(0, m_lastMoney - moneyBefore);
  // A win on a level that is not general reports at least 1, even if no multiplier was seen during
  // the run.
  result.multiplier = result.win && !mgr->GeneralLevel() ? std::max(multiple, 1.0f) : multiple;
  result.endGroupID = save.EndGroupID;
  result.endIndex = save.EndIndex;
  result.frames = frames;
  result.seconds = static_cast<double>(frames) * kFrameSeconds;
  return result;
}
