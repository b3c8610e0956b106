#pragma once
// A text label drawn with a fixed-size (bitmap-like) font and scaled to the
// wanted font size: scale = size / the font's line height. With best fit,
// text too long for the label's laid-out width is scaled down further and
// the rectangle widened to match, so it keeps fitting that width on screen.

#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class ImageText : public engine::Text {
  TOLVAN_COMPONENT(ImageText, engine::Text)
 public:
  // The label's laid-out width (captured when created and when enabled again).
  float originWidth = 0;
  engine::Ref<engine::RectTransform> rect;

  // Sets the text and applies the font size again.
  void SetText(std::string value) override;
  // Scales the label so its text shows at this size.
  void SetNFontSize(int value);

  void Awake() override;
  void OnEnable() override;

 private:
  bool awake_ = false;
  bool enabledOnce_ = false;
};
