#pragma once
// Builds a level headless and plays it to its result: the squad runs when
// told to start, steered by an AutoPilot or by a scripted pointer, and the
// run ends with the squad's Result message. What the run gave (win,
// reward, diamonds, multiplier, members at the finish, museum progress) is
// collected on the way.

#include <optional>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessPlatform.h"
#include "game/GameMain.h"

class AutoPilot;
namespace engine {
class Collider;
}

// The squad's size at a place along the track (z from the track's start).
struct SquadSample {
  float z = 0;
  int members = 0;
  float x = 0;  // across the track
};

struct LevelRunResult {
  int level = 0;
  bool finished = false;  // a Result message arrived
  bool win = false;
  int reward = 0;           // what the run paid
  int diamonds = 0;         // diamonds picked up during the run
  float multiplier = 0;     // the finish multiplier the reward was computed with
  int membersAtFinish = 0;  // squad size when it reached the finish (0 if it did not)
  int endGroupID = 0;       // museum progress after the run
  int endIndex = 0;
  long frames = 0;          // from the start of the run to the Result message
  double seconds = 0;       // game time of those frames
  float trackLength = 0;    // from the start to the finish group's start
  // Where the squad left the road and fell below the track (the run ends
  // there, lost, without a Result message); none when it did not.
  std::optional<float> fellOffAt;
  // The squad's size along the track: at the start, at every change and
  // every kSampleStep units of z, and at the end of the run.
  std::vector<SquadSample> profile;
};

class LevelRunner {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  // Ten minutes of game time: no level takes that long.
  static constexpr long kMaxFrames = 36000;
  // Distance along the track between two samples of an unchanged squad.
  static constexpr float kSampleStep = 2.0f;
  // How far below the lowest road a squad counts as fallen off the track.
  static constexpr float kFallDepth = 12.0f;

  explicit LevelRunner(engine::HeadlessPlatform& platform);
  ~LevelRunner();
  LevelRunner(const LevelRunner&) = delete;
  LevelRunner& operator=(const LevelRunner&) = delete;

  // Builds level levelID (with the save record's end group set to
  // endGroup first, when given) and runs one frame so its parts start.
  // False with the reason when the level cannot be built.
  bool Load(int levelID, std::optional<int> endGroup = std::nullopt, std::string* error = nullptr);
  // Pointer events of the run, frames and times counted from its start.
  void SetScript(std::vector<engine::InputEvent> events) { m_script = std::move(events); }
  // Starts the run and plays it until the Result message or maxFrames.
  LevelRunResult Play(AutoPilot* pilot, long maxFrames = kMaxFrames);
  // Records the run into `out` (null: not): every trigger contact with the
  // places of both objects, and every frame the squad's place and each
  // member's, floats as their bits in hex, so two records are equal only
  // when the runs are the same bit for bit. Set before Load.
  void SetTrace(std::string* out);

 private:
  void TraceFrame();
  static void TraceContact(const engine::Collider& a, const engine::Collider& b, bool enter, void* context);

  engine::HeadlessPlatform& m_platform;
  std::string* m_trace = nullptr;
  long m_frameBase = 0;  // the frame count when the level was loaded
  GameMain::MessageHandler m_onResult;
  GameMain::MessageHandler m_onMoney;
  std::vector<engine::InputEvent> m_script;
  int m_level = 0;
  bool m_resultSeen = false;
  bool m_win = false;
  int m_value = 0;
  int m_lastMoney = 0;
};
