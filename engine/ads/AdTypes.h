#pragma once
// Records of the ad mediation service: formats, errors, the event record
// and the simulation settings.

#include <string>

#include "engine/ads/SdkEvent.h"
#include "engine/json/Json.h"
#include "engine/math/Vector.h"

namespace engine {

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, MRec = 3 };
const char* ToString(AdFormat format);
bool IsFullScreen(AdFormat format);

enum class AdErrorCode {
  None = 0,
  NoFill = 204,
  NoNetwork = -1009,
  NotInitialized = -5601,
  InvalidAdUnit = -5602,
  AdNotReady = -24,
  FullScreenAdAlreadyShowing = -23,
  DisplayFailed = -4205,
};
// The code's name ("NoFill", ...), as reported to listeners.
const char* ToString(AdErrorCode code);

enum class AdViewPosition { TopCenter = 0, Centered = 1, BottomCenter = 2 };

// One event of the service; the fields that do not apply stay empty.
struct AdEvent {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  std::string placement;    // the placement text given to Show ("" for views)
  std::string networkName;  // the simulated network that filled the ad
  double revenue = 0;       // revenue paid: the impression's value in USD
  AdErrorCode errorCode = AdErrorCode::None;
  std::string errorMessage;
  std::string rewardLabel;  // reward received
  int rewardAmount = 0;
};

struct AdEvents {
  SdkEvent<const AdEvent&> loaded;
  SdkEvent<const AdEvent&> loadFailed;
  SdkEvent<const AdEvent&> displayed;
  SdkEvent<const AdEvent&> displayFailed;
  SdkEvent<const AdEvent&> clicked;
  SdkEvent<const AdEvent&> hidden;
  SdkEvent<const AdEvent&> rewardReceived;  // rewarded only
  SdkEvent<const AdEvent&> revenuePaid;
  void Clear();
};

// How the simulated provider behaves. Times are seconds of real time.
struct AdSimulationSettings {
  float initDelay = 0.5f;        // from Initialize to the "initialised" event
  float fillRate = 1.0f;         // chance that a load finds an ad (0..1)
  float loadLatency = 1.0f;      // from a load to its loaded / load failed event
  float displayLatency = 0.0f;   // from a show to the ad appearing (its displayed event)
  float adDuration = 5.0f;       // how long a full-screen ad plays
  bool watchToEnd = true;        // the viewer watches to the end; false: closes early
  float closeEarlyAfter = 2.0f;  // when an early close happens, from the start of the ad
  float closeDelay = 0.5f;       // from the end of the ad to the viewer closing it
  bool manualClose = false;      // the ad stays until ClosePresented (the close button)
  float displayFailRate = 0.0f;  // chance that a ready ad fails to display (0..1)
  bool offline = false;          // every load fails with NoNetwork
  float viewRefresh = 30.0f;     // a shown banner / MREC loads a new ad this often (0: never)
  double revenuePerImpression = 0.002;
  TOLVAN_RECORD(AdSimulationSettings, initDelay, fillRate, loadLatency, displayLatency, adDuration, watchToEnd, closeEarlyAfter,
                closeDelay, manualClose, displayFailRate, offline, viewRefresh, revenuePerImpression)
};

// The full-screen ad on screen.
struct PresentedAd {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  std::string placement;
  bool appeared = false;  // its displayed event has been raised
  double elapsed = 0;   // seconds since it appeared
  double duration = 0;  // seconds it plays
  bool rewarded = false;  // the reward was paid
  double remaining() const { return duration > elapsed ? duration - elapsed : 0; }
};

// A banner or medium rectangle.
struct AdViewState {
  AdFormat format = AdFormat::Banner;
  std::string adUnitId;
  AdViewPosition position = AdViewPosition::BottomCenter;
  Color background = Color::clear();
  bool visible = false;
  bool loaded = false;
};

}  // namespace engine
