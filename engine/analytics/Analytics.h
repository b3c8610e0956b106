#pragma once
// The analytics service: the game's events are appended as JSON lines to
// analytics.jsonl in the data folder, one object per event with its "time"
// and "category" ("design", "progression", "ad", "error", "impression",
// "init") followed by the event's fields.
//
// Events are written whether or not Initialize ran, so nothing sent early
// is lost; Initialize only marks the start of a session in the file.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class ProgressionStatus { Start = 1, Complete = 2, Fail = 3 };
enum class AdType { RewardedVideo = 1, Interstitial = 2, Banner = 3 };
enum class AdAction { Clicked = 1, Show = 2, FailedShow = 3, RewardReceived = 4, Request = 5, Loaded = 6 };
enum class ErrorSeverity { Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };

// The names used in the file and in log lines ("Start", "RewardedVideo", ...).
const char* ToString(ProgressionStatus v);
const char* ToString(AdType v);
const char* ToString(AdAction v);
const char* ToString(ErrorSeverity v);

class Analytics {
 public:
  static void Initialize();
  static bool IsInitialized();
  // Records the impression-level revenue that the ad mediation service
  // reports for every format, as "impression" events.
  static void SubscribeAdImpressions();

  static void DesignEvent(const std::string& eventId);
  static void DesignEvent(const std::string& eventId, double value);
  // Parts left empty are not written; so is an absent score.
  static void ProgressionEvent(ProgressionStatus status, const std::string& part1, const std::string& part2 = "",
                               const std::string& part3 = "", std::optional<int> score = std::nullopt);
  static void AdEvent(AdAction action, AdType type, const std::string& sdkName, const std::string& placement);
  static void ErrorEvent(ErrorSeverity severity, const std::string& message);

  static std::filesystem::path EventFile();
  static void Reset();
};

}  // namespace engine
