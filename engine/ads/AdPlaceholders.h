#pragma once
// Draws the simulated ads with the UI toolkit, on an overlay canvas of their
// own above every screen: while a full-screen ad is up, a cover over the
// whole screen with the ad's countdown and a close button (an early close
// pays no reward); banners and medium rectangles as boxes in their places.
//
// The ad service keeps it in step once per frame (Sync); the object is made
// on first need and then kept across scene loads.

#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/object/Behaviour.h"

namespace engine {

class Button;
class Text;
class GameObject;

class AdPlaceholders : public Behaviour {
  TOLVAN_COMPONENT(AdPlaceholders, Behaviour)
 public:
  static constexpr int kSortingOrder = 32000;
  // Canvas units (the canvas is 1920 units high).
  static constexpr float kBannerWidth = 960, kBannerHeight = 150;
  static constexpr float kMRecWidth = 900, kMRecHeight = 750;
  static constexpr float kCloseSize = 140;

  // Brings the widgets in line with what the ad service shows.
  static void Sync();
  static AdPlaceholders* Existing();

  // The cover of the full-screen ad (inactive when none is up), its
  // countdown label and its close button.
  GameObject* fullScreen() const { return fullScreen_.get(); }
  Text* countdown() const { return countdown_.get(); }
  Button* closeButton() const { return close_.get(); }
  // The box drawn for a shown view, or null.
  GameObject* ViewBox(AdFormat format, const std::string& adUnitId) const;

  void OnDestroy() override;

 private:
  struct Box {
    AdFormat format;
    std::string unit;
    Ref<GameObject> object;
  };
  static AdPlaceholders* Create();
  void Build();
  // Not named Update: that would hide the per-frame hook, and the frame loop
  // would call the empty one on this object every frame.
  void Show(const PresentedAd* ad, const std::vector<AdViewState>& views);
  Ref<GameObject> fullScreen_;
  Ref<Text> countdown_;
  Ref<Text> title_;
  Ref<Button> close_;
  std::vector<Box> boxes_;
};

}  // namespace engine
