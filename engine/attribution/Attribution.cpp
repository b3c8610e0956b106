/*
 * Keeps a started flag, a tracking status and a queue of completions, and writes start and ad
 * revenue records to a JSON lines file. Start must succeed before TrackAdRevenue records anything,
 * but permission requests work without it. Requests wait in the queue until Tick, hooked to the
 * HTTP stage, answers them with the current status. Reset runs at both install and shutdown, so
 * nothing carries over from one run to the next.
 */
#include "engine/attribution/Attribution.h"

#include <vector>

#include "engine/analytics/JsonLines.h"
#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace {

struct AttributionState {
  bool started = false;
  int trackingStatus = 0;
  std::vector<std::function<void(int)>> pending;
};

AttributionState& AttributionS() {
  static AttributionState s;
  return s;
}

// The fields must form a JSON object, so each entry in the callers' braces has to stay a pair with
// a string key; otherwise AppendJsonLine writes the time alone. A failed write is logged there and
// does not reach the caller.
void Record(const Json& fields) { AppendJsonLine(Attribution::RecordFile(), fields); }

void InstallAttribution() {
  // A status set or a completion queued before Application::Initialise is dropped here, so both
  // belong after it.
  Attribution::Reset();
  FrameLoop::AddHook(FrameStage::Http, [] { Attribution::Tick(); });
}

}  // namespace

TOLVAN_ENGINE_MODULE(Attribution, InstallAttribution, Attribution::Reset)

const char* ToString(AttributionEnvironment e) {
  // Any value other than Production reads as "sandbox".
  return e == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* ToString(AttributionLogLevel l) {
  switch (l) {
    case AttributionLogLevel::Verbose: return "verbose";
    case AttributionLogLevel::Debug: return "debug";
    case AttributionLogLevel::Info: return "info";
    case AttributionLogLevel::Warn: return "warn";
    case AttributionLogLevel::Error: return "error";
    case AttributionLogLevel::Assert: return "assert";
    case AttributionLogLevel::Suppress: return "suppress";
  }
  // Reached only by a number outside the enum, for instance one cast from an integer.
  return "info";
}

bool Attribution::Start(const AttributionConfig& config) {
  auto& s = AttributionS();
  if (s.started) {
    Debug::LogError("attribution: already started");
    return false;
  }
  if (config.appToken.empty()) {
    Debug::LogError("attribution: no app token, not started");
    return false;
  }
  // Suppressing the service's own output needs the config's permission.
  AttributionLogLevel level = config.logLevel;
  // Without permission Suppress becomes Assert, the next quietest level, and the record shows the
  // level in effect rather than the one asked for.
  if (level == AttributionLogLevel::Suppress && !config.allowSuppressLogLevel) level = AttributionLogLevel::Assert;
  // Set only after both checks, so a call refused for its empty token can be followed by a good
  // one.
  s.started = true;
  Record({{"event", "start"},
          {"environment", ToString(config.environment)},
          {"logLevel", ToString(level)},
          {"sendInBackground", config.sendInBackground}});
  return true;
}

bool Attribution::IsStarted() { return AttributionS().started; }

void Attribution::RequestTrackingAuthorization(std::function<void(int)> completion) {
  if (completion) AttributionS().pending.push_back(std::move(completion));
}

void Attribution::SetTrackingStatus(int status) { AttributionS().trackingStatus = status; }

void Attribution::TrackAdRevenue(const std::string& source, const std::string& payload) {
  if (!AttributionS().started) {
    Debug::LogError("attribution: ad revenue before start is dropped");
    return;
  }
  // The payload is written as one JSON string and not parsed, so a payload that is itself JSON
  // appears with its quotes escaped.
  Record({{"event", "adRevenue"}, {"source", source}, {"payload", payload}});
}

std::filesystem::path Attribution::RecordFile() { return DataFolder::Get() / "attribution.jsonl"; }

void Attribution::Tick() {
  auto& s = AttributionS();
  if (s.pending.empty()) return;
  std::vector<std::function<void(int)>> due;
  // The queue is emptied before any completion runs, so one that asks again waits for the next
  // Tick and cannot disturb this loop.
  due.swap(s.pending);
  // The status is read for each call, so a completion that changes it affects those after it.
  for (auto& fn : due) fn(s.trackingStatus);
}

// Completions still waiting are dropped without being called.
void Attribution::Reset() {
  auto& s = AttributionS();
  s.started = false;
  s.trackingStatus = 0;
  s.pending.clear();
}

}  // namespace engine
