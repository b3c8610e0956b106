#pragma once
// The attribution service: where installs came from and what ads earned.
// This machine has no attribution SDK, so the service records what the game
// tells it as JSON lines in attribution.jsonl in the data folder (one object
// per record, with its time). The app token is checked but never written.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class AttributionEnvironment { Sandbox = 0, Production = 1 };
enum class AttributionLogLevel { Verbose = 0, Debug, Info, Warn, Error, Assert, Suppress };
const char* ToString(AttributionEnvironment e);
const char* ToString(AttributionLogLevel l);

struct AttributionConfig {
  AttributionConfig() = default;
  AttributionConfig(std::string token, AttributionEnvironment env, bool allowSuppress)
      : appToken(std::move(token)), environment(env), allowSuppressLogLevel(allowSuppress) {}
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Sandbox;
  bool allowSuppressLogLevel = false;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = false;
};

class Attribution {
 public:
  // Where ad revenue came from: the mediation service.
  static constexpr const char* kAdRevenueSourceMediation = "ad_mediation";

  // Starts the service; false (with an error line) without an app token or
  // when already started.
  static bool Start(const AttributionConfig& config);
  static bool IsStarted();
  // Asks for permission to track; the completion gets the status number
  // (0 not determined, 1 restricted, 2 denied, 3 authorised) on the main
  // thread at the next frame. This desktop has no such prompt, so the answer
  // is the configured status (SetTrackingStatus), 0 unless told otherwise.
  static void RequestTrackingAuthorization(std::function<void(int)> completion);
  static void SetTrackingStatus(int status);
  // One ad revenue report: its source and the ad's placement text.
  static void TrackAdRevenue(const std::string& source, const std::string& payload);

  static std::filesystem::path RecordFile();
  // Delivers pending completions (the engine calls it once per frame).
  static void Tick();
  static void Reset();
};

}  // namespace engine
