#pragma once
// The ad mediation service of the game: a simulated provider that behaves
// like a phone's ad SDK. It starts with a key (an "initialised" event after
// a short delay), loads and shows full-screen ads (interstitial, rewarded)
// and places view ads (banner, medium rectangle).
//
// Every answer arrives later, as an event raised on the main thread during
// the frame's HTTP stage, never inside the call that caused it. What the
// provider does (fill rate, load latency, how the viewer treats a shown ad,
// offline mode) comes from AdSimulationSettings; chance draws use Random,
// so a run with the same seed and settings gets the same ads.
//
// The provider runs on unscaled time: a change of the game's time scale
// does not speed up or stop an ad.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/ads/SdkEvent.h"

namespace engine {

class AdMediation {
 public:
  // Set-up.
  static void SetSdkKey(std::string key);
  // Starts initialisation; OnInitialized follows after initDelay seconds.
  // Without a key nothing starts (an error line says why).
  static void Initialize();
  static bool IsInitialized();
  static SdkEvent<>& OnInitialized();

  // Behaviour of the simulation. Configure replaces the settings at once;
  // loads already under way keep the latency they started with.
  static void Configure(const AdSimulationSettings& settings);
  static const AdSimulationSettings& Settings();
  // Reads settings from a JSON file (missing keys keep their defaults).
  // False with a message, settings unchanged, when unreadable or malformed.
  static bool LoadSettingsFile(const std::filesystem::path& file, std::string* error);

  // Events of one format.
  static AdEvents& Events(AdFormat format);

  // Full-screen formats (Interstitial, Rewarded).
  static void Load(AdFormat format, const std::string& adUnitId);
  static bool IsReady(AdFormat format, const std::string& adUnitId);
  static void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = "");

  // View formats (Banner, MRec). Creating a view starts its load; creating
  // it again for the same unit replaces it.
  static void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
  static void SetViewBackgroundColor(AdFormat format, const std::string& adUnitId, Color color);
  static void ShowView(AdFormat format, const std::string& adUnitId);
  static void HideView(AdFormat format, const std::string& adUnitId);
  static void DestroyView(AdFormat format, const std::string& adUnitId);

  // What is on screen, for the placeholders and for tests.
  static const PresentedAd* Presented();
  static std::vector<AdViewState> Views();
  // The viewer's actions on the ad on screen: close it (before its end: an
  // early close, no reward) or click it.
  static void ClosePresented();
  static void ClickPresented();
  static void ClickView(AdFormat format, const std::string& adUnitId);

  // Advances the simulation; the engine calls it once per frame.
  static void Tick(double seconds);
  // Drops every ad, listener and setting (engine shutdown, tests).
  static void Reset();
};

}  // namespace engine
