/*
 * Works out how many screen pixels one canvas unit takes, and has the canvas on the same object
 * apply it.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(CanvasScaler)

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float wr = screen.x / referenceResolution.x;
  float hr = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(wr, hr);
    case ScreenMatchMode::Shrink: return std::max(wr, hr);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blend in log space so that match 0.5 treats widening and narrowing alike.
      float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      float lw = std::log2(wr), lh = std::log2(hr);
      // For a 1080 x 1920 reference on a 2160 x 1920 screen, wr is 2 and hr is 1: match 0 gives 2,
      // match 1 gives 1 and match 0.5 gives the square root of 2, about 1.41.
      return std::pow(2.0f, lw + (lh - lw) * m);
    }
  }
}

void CanvasScaler::Refresh() {
  if (Canvas* c = GetComponent<Canvas>()) c->UpdatePlacement();
}

}  // namespace engine
