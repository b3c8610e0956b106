/*
 * Turns a wanted font size into a local scale for the label. Awake measures the width first, then
 * it and each later SetText go through SetNFontSize.
 */
#include "ui/ImageText.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/Utf8.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(ImageText)

void ImageText::Awake() {
  rect = rectTransform();
  originWidth = rect ? rect->width() : 0;
  awake_ = true;
  SetNFontSize(fontSize);
}

void ImageText::OnEnable() {
  // The first enable follows creation at once; only later ones re-measure.
  if (enabledOnce_ && rect) originWidth = rect->width();
  enabledOnce_ = true;
}

void ImageText::SetText(std::string value) {
  Text::SetText(std::move(value));
  // Before Awake the width is not yet measured, so sizing waits.
  if (awake_) SetNFontSize(fontSize);
}

void ImageText::SetNFontSize(int value) {
  if (value <= 1 || !font) return;
  const float lineHeight = font->lineHeight();
  if (lineHeight <= 0) return;
  float c = static_cast<float>(value) / lineHeight;
  // Estimates half of fontSize per character. Ten characters at 40 need 200; in a width of 100, c
  // becomes 0.5 and the rectangle 200 wide, which shows as 100.
  const float needed = static_cast<float>(Utf8::Length(text())) * static_cast<float>(fontSize) * 0.5f;
  if (resizeTextForBestFit && originWidth < needed && needed > 0) {
    c = originWidth / needed;
    if (rect && c > 0) rect->SetSize({originWidth / c, lineHeight});
  }
  transform()->SetLocalScale({c, c, 1});
}
