#pragma once
// Scales a root canvas with the screen: with a reference resolution of
// 1080 x 1920 and match 1, a canvas is always 1920 units high and its width
// follows the screen's shape; match 0 keeps the width at 1080 instead.

#include "engine/object/Behaviour.h"

namespace engine {

class Canvas;

class CanvasScaler : public Behaviour {
  TOLVAN_COMPONENT(CanvasScaler, Behaviour)
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize only
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, values between blend the two.
  float matchWidthOrHeight = 0;
  TOLVAN_FIELDS(uiScaleMode, scaleFactor, referenceResolution, screenMatchMode, matchWidthOrHeight)

  // Screen pixels per canvas unit for a screen of this size.
  float ComputeScaleFactor(Vector2 screenSize) const;
  // Applies a changed setting to the canvas at once (otherwise it applies
  // at the next frame's UI step).
  void Refresh();

  void OnEnable() override { Refresh(); }
  void OnDisable() override { Refresh(); }
};

}  // namespace engine
