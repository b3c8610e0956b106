#pragma once
// A text label: UTF-8 text in a font at a size, wrapped to the widget's
// width and aligned in its rectangle.
//
// Layout rules (the window draws exactly these lines):
//   - lines break at "\n"; with horizontalOverflow Wrap, also between words
//     (at spaces) and between any two CJK characters; a word wider than the
//     rectangle breaks between characters;
//   - every line is LineHeight(fontSize) * lineSpacing high; the block of
//     lines is aligned in the rectangle by `alignment`, each line by its own
//     width;
//   - verticalOverflow Truncate drops lines below the rectangle (the first
//     line always stays);
//   - resizeTextForBestFit picks the largest size in
//     [resizeTextMinSize, resizeTextMaxSize] at which the text fits;
//   - a fixed-size font (Font::dynamic false) always lays out at its own size.
// Rich-text tags are not interpreted.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextLine {
  std::string text;
  Rect rect;      // the line's box in the label's local space
  float baseline; // local y of the baseline
};

struct TextLayout {
  int fontSize = 0;       // the size the lines are drawn at
  float lineHeight = 0;   // distance between baselines
  std::vector<TextLine> lines;
  float width = 0;        // widest line
  float height = 0;       // all lines
};

class Text : public Graphic {
  TOLVAN_COMPONENT(Text, Graphic)
 public:
  Text();

  std::shared_ptr<Font> font;
  int fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  static auto tolvan_fields() {
    return std::tuple_cat(Graphic::tolvan_fields(),
                          std::make_tuple(Field<Text, std::string>{"text", &Text::text_}, TOLVAN_FIELD_ENTRY(font),
                                          TOLVAN_FIELD_ENTRY(fontSize), TOLVAN_FIELD_ENTRY(lineSpacing),
                                          TOLVAN_FIELD_ENTRY(alignment), TOLVAN_FIELD_ENTRY(horizontalOverflow),
                                          TOLVAN_FIELD_ENTRY(verticalOverflow), TOLVAN_FIELD_ENTRY(resizeTextForBestFit),
                                          TOLVAN_FIELD_ENTRY(resizeTextMinSize), TOLVAN_FIELD_ENTRY(resizeTextMaxSize)));
  }

  const std::string& text() const { return text_; }
  // Labels built on this one (ImageText) react to new text.
  virtual void SetText(std::string value);

  // The lines as drawn now (recomputed when anything they depend on changed).
  const TextLayout& layout() const;
  // Width of the text on one line at fontSize, and its height wrapped to the
  // current width.
  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  // Everything the lines depend on; the layout is rebuilt only when it changes.
  struct LayoutKey {
    std::string text;
    std::shared_ptr<Font> font;  // held, so a new font never reuses its address
    Rect rect;
    float lineSpacing = 0;
    int fontSize = 0, alignment = 0, horizontalOverflow = 0, verticalOverflow = 0;
    bool bestFit = false;
    int minSize = 0, maxSize = 0;
  };
  TextLayout Compute(int size, float width, float height) const;
  std::string text_;
  mutable TextLayout cache_;
  mutable LayoutKey cacheKey_;
  mutable bool cacheValid_ = false;
};

}  // namespace engine
