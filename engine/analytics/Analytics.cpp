/*
 * Records game events as JSON lines in one file of the data folder. Each event method gathers its
 * fields and passes them to Write, which adds the category and appends the line. Ad impressions
 * need no call from the game: after SubscribeAdImpressions, listeners on the ad service's
 * revenuePaid events write them. The shared state holds just the two flags and the listener ids,
 * which Reset needs to detach again.
 */
#include "engine/analytics/Analytics.h"

#include <array>

#include "engine/ads/AdMediation.h"
#include "engine/analytics/JsonLines.h"
#include "engine/app/Modules.h"
#include "engine/storage/DataFolder.h"

namespace engine {

namespace {

struct AnalyticsState {
  bool initialized = false;
  bool impressionsSubscribed = false;
  // Indexed by the numeric value of AdFormat, 0 to 3. A new format needs a larger array and a
  // place in the loops of SubscribeAdImpressions and Reset.
  std::array<int, 4> impressionIds{};
};

AnalyticsState& AnalyticsS() {
  static AnalyticsState s;
  return s;
}

// Fields are copied in after the category, so a field named "category" would replace it.
void Write(const char* category, Json fields) {
  Json line = Json::object();
  line["category"] = category;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  AppendJsonLine(Analytics::EventFile(), line);
}

}  // namespace

TOLVAN_ENGINE_MODULE(Analytics, nullptr, Analytics::Reset)

const char* ToString(ProgressionStatus v) {
  // These names end up in the event file, so renaming one changes the recorded data. Without a
  // default case a compiler can warn about an unhandled enumerator; a value outside the enum gives
  // "Undefined".
  switch (v) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  return "Undefined";
}

const char* ToString(AdType v) {
  switch (v) {
    case AdType::RewardedVideo: return "RewardedVideo";
    case AdType::Interstitial: return "Interstitial";
    case AdType::Banner: return "Banner";
  }
  return "Undefined";
}

const char* ToString(AdAction v) {
  switch (v) {
    case AdAction::Clicked: return "Clicked";
    case AdAction::Show: return "Show";
    case AdAction::FailedShow: return "FailedShow";
    case AdAction::RewardReceived: return "RewardReceived";
    case AdAction::Request: return "Request";
    case AdAction::Loaded: return "Loaded";
  }
  return "Undefined";
}

const char* ToString(ErrorSeverity v) {
  switch (v) {
    case ErrorSeverity::Debug: return "Debug";
    case ErrorSeverity::Info: return "Info";
    case ErrorSeverity::Warning: return "Warning";
    case ErrorSeverity::Error: return "Error";
    case ErrorSeverity::Critical: return "Critical";
  }
  return "Undefined";
}

// Repeated calls write nothing, so there is one "init" line until Reset clears the flag.
void Analytics::Initialize() {
  if (AnalyticsS().initialized) return;
  AnalyticsS().initialized = true;
  Write("init", Json::object());
}

bool Analytics::IsInitialized() { return AnalyticsS().initialized; }

void Analytics::SubscribeAdImpressions() {
  auto& s = AnalyticsS();
  // A second round would write each impression twice and overwrite the first ids, leaving those
  // listeners impossible to remove.
  if (s.impressionsSubscribed) return;
  s.impressionsSubscribed = true;
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec}) {
    // The engine:: prefix is required: inside a member of Analytics, plain AdEvent finds the
    // method of that name.
    s.impressionIds[static_cast<size_t>(f)] = AdMediation::Events(f).revenuePaid.Add([](const engine::AdEvent& e) {
      Write("impression", {{"format", ToString(e.format)},
                           {"adUnitId", e.adUnitId},
                           {"network", e.networkName},
                           {"placement", e.placement},
                           {"revenue", e.revenue},
                           {"currency", "USD"}});
    });
  }
}

void Analytics::DesignEvent(const std::string& eventId) { Write("design", {{"eventId", eventId}}); }

// The overload without a value omits the key, so a reader can tell "no value" from 0.
void Analytics::DesignEvent(const std::string& eventId, double value) {
  Write("design", {{"eventId", eventId}, {"value", value}});
}

// Empty parts are left out, but a score of 0 is written, since the test is whether one was given.
// Start with only "world1" yields just status and part1.
void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& part1, const std::string& part2,
                                 const std::string& part3, std::optional<int> score) {
  Json fields = {{"status", ToString(status)}, {"part1", part1}};
  if (!part2.empty()) fields["part2"] = part2;
  if (!part3.empty()) fields["part3"] = part3;
  if (score) fields["score"] = *score;
  Write("progression", std::move(fields));
}

void Analytics::AdEvent(AdAction action, AdType type, const std::string& sdkName, const std::string& placement) {
  Write("ad", {{"action", ToString(action)}, {"adType", ToString(type)}, {"sdkName", sdkName}, {"placement", placement}});
}

void Analytics::ErrorEvent(ErrorSeverity severity, const std::string& message) {
  Write("error", {{"severity", ToString(severity)}, {"message", message}});
}

std::filesystem::path Analytics::EventFile() { return DataFolder::Get() / "analytics.jsonl"; }

void Analytics::Reset() {
  auto& s = AnalyticsS();
  // The ad service drops its listeners on its own reset; removing ours
  // first keeps a later subscription from sharing stale ids.
  if (s.impressionsSubscribed)
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec})
      AdMediation::Events(f).revenuePaid.Remove(s.impressionIds[static_cast<size_t>(f)]);
  // Must follow the removal, which reads the flag and the ids. Afterwards Initialize writes a new
  // "init" line and impressions can be subscribed again.
  s = AnalyticsState{};
}

}  // namespace engine
