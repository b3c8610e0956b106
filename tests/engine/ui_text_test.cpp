// Text layout: wrapping, alignment, best fit, truncation and font metrics.

#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Lays out labels and checks the resulting lines, their rectangles and the chosen font size.
// Expected widths and heights are mostly measured from the font itself, so the tests do not depend
// on exact glyph sizes. No frames are run: the layout is read right after a change, and several
// settings are plain fields assigned without a setter, so layout() must reflect their current
// values each time it is asked.
class TextTest : public tolvan::test::UITest {
 protected:
  Text* Label(Vector2 size, const std::string& text, int fontSize = 40) {
    Text* t = Widget("Label", nullptr, size)->gameObject()->AddComponent<Text>();
    t->fontSize = fontSize;
    t->SetText(text);
    return t;
  }
  static std::vector<std::string> Lines(const Text* t) {
    std::vector<std::string> out;
    for (const TextLine& l : t->layout().lines) out.push_back(l.text);
    return out;
  }
};

}  // namespace

TEST_F(TextTest, TheDefaultFontIsMeasuredFromItsFile) {
  auto f = Font::Default();
  ASSERT_TRUE(f->loaded()) << "DejaVu Sans is part of the set-up (fonts-dejavu-core)";
  // Wider text is wider, bigger text is bigger, and sizes are exact pixels.
  EXPECT_LT(f->Measure("iii", 40), f->Measure("WWW", 40));
  // Doubling the size need not double the width exactly, hence the tolerance of 4 pixels.
  EXPECT_NEAR(f->Measure("Tolvan", 80), 2 * f->Measure("Tolvan", 40), 4);
  EXPECT_GT(f->LineHeight(40), 40);
  EXPECT_LT(f->LineHeight(40), 60);
  EXPECT_EQ(f->Measure("", 40), 0);
}

TEST_F(TextTest, LinesWrapAtSpacesAndBetweenCjkCharacters) {
  auto f = Font::Default();
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // The extra pixel keeps rounding from deciding whether an exact fit wraps.
  const float w = f->Measure("Gates add", 40) + 1;
  const float cjk = f->Measure("一二三", 40) + 1;
  // Both spaces at a break vanish, from the end of one line and the start of the next. Seven CJK
  // characters at three to a line give 3, 3 and 1. Empty text still yields one empty line.
  const Case cases[] = {
      {"Gates add or divide", w, {"Gates add", "or divide"}},
      {"Gates  add", f->Measure("Gates", 40) + 1, {"Gates", "add"}},  // spaces at the break go
      {"one\ntwo", 1000, {"one", "two"}},
      {"一二三四五六七", cjk, {"一二三", "四五六", "七"}},
      {"", 100, {""}},
  };
  for (const Case& c : cases) {
    // The height of 1000 leaves room for every line, so only wrapping shapes the result.
    Text* t = Label({c.width, 1000}, c.text);
    EXPECT_EQ(Lines(t), c.lines) << c.text;
    DestroyImmediate(t->gameObject());
  }
  // A word wider than the label breaks between characters, every piece fitting.
  const float narrow = f->Measure("Super", 40) + 1;
  Text* word = Label({narrow, 1000}, "Supercalifragilistic");
  std::string joined;
  for (const std::string& l : Lines(word)) {
    EXPECT_LE(f->Measure(l, 40), narrow) << l;
    joined += l;
  }
  // Joining the pieces gives back the word, so a forced break neither adds a hyphen nor loses a
  // character.
  EXPECT_EQ(joined, "Supercalifragilistic");
  EXPECT_GE(Lines(word).size(), 4u);
  EXPECT_EQ(Lines(word)[0], "Super");
  DestroyImmediate(word->gameObject());
  // Overflow keeps each paragraph on one line.
  Text* t = Label({10, 1000}, "Gates add or divide");
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(Lines(t), std::vector<std::string>{"Gates add or divide"});
}

TEST_F(TextTest, TheBlockOfLinesIsAlignedInTheRectangle) {
  struct Case {
    TextAnchor anchor;
    float left;  // of the (single) line, in the 400 x 300 rectangle from -200, -150
    float top;
  };
  Text* t = Label({400, 300}, "Go");
  const float w = t->font->Measure("Go", 40), h = t->font->LineHeight(40);
  // The y axis points up and the table gives the line's top edge: h / 2 centres a line of height h
  // on 0, and -150 + h rests it on the bottom edge.
  const Case cases[] = {
      {TextAnchor::UpperLeft, -200, 150},         {TextAnchor::UpperCenter, -w / 2, 150},
      {TextAnchor::UpperRight, 200 - w, 150},     {TextAnchor::MiddleCenter, -w / 2, h / 2},
      {TextAnchor::LowerLeft, -200, -150 + h},    {TextAnchor::LowerRight, 200 - w, -150 + h},
  };
  for (const Case& c : cases) {
    t->alignment = c.anchor;
    const TextLayout& l = t->layout();
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.lines[0].rect.x, c.left, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(l.lines[0].rect.yMax(), c.top, 1e-3f) << static_cast<int>(c.anchor);
    EXPECT_LT(l.lines[0].baseline, l.lines[0].rect.yMax());
  }
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
  Text* t = Label({300, 60}, "Collect the diamonds", 40);
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 10;
  t->resizeTextMaxSize = 60;
  // Lines that do not fit stay in the layout, so truncation cannot make a size look as if it
  // fitted.
  t->verticalOverflow = VerticalWrapMode::Overflow;
  const int size = t->layout().fontSize;
  // Strictly between the limits, the room decided the size rather than a limit, and one size up is
  // still allowed.
  ASSERT_GT(size, 10);
  ASSERT_LT(size, 60);
  // The lines at that size fit the rectangle...
  auto fitsAt = [&](int s) {
    Text* probe = Label({300, 60}, t->text(), s);
    probe->verticalOverflow = VerticalWrapMode::Overflow;
    const TextLayout& l = probe->layout();
    bool ok = l.height <= 60.01f;
    for (const TextLine& line : l.lines) ok = ok && line.rect.width <= 300.01f;
    DestroyImmediate(probe->gameObject());
    return ok;
  };
  EXPECT_TRUE(fitsAt(size));
  // ...and one size up they would not.
  EXPECT_FALSE(fitsAt(size + 1));
  // Too little room: the smallest size, truncated to what fits.
  t->verticalOverflow = VerticalWrapMode::Truncate;
  // A rectangle 10 high is too small even at the minimum size, which leaves one line instead of
  // none.
  t->rectTransform()->SetSizeDelta({40, 10});
  EXPECT_EQ(t->layout().fontSize, 10);
  EXPECT_EQ(t->layout().lines.size(), 1u) << "the first line always stays";
  // A fixed-size font ignores the label's sizes.
  t->font = Font::Open("Fixed", Font::SystemFontFile("DejaVuSans"), 24, false);
  t->rectTransform()->SetSizeDelta({1000, 100});
  // Best fit is still on with limits of 10 and 60, yet the font's own 24 wins.
  EXPECT_EQ(t->layout().fontSize, 24);
}

TEST_F(TextTest, TruncationDropsLinesBelowTheRectangle) {
  Text* t = Label({1000, 0}, "a\nb\nc\nd", 40);
  const float h = t->font->LineHeight(40);
  // The height comes from the font, so it is set after measuring. At 2.5 lines the third would be
  // cut through its middle, and it is dropped whole.
  t->rectTransform()->SetSizeDelta({1000, h * 2.5f});
  EXPECT_EQ(Lines(t), (std::vector<std::string>{"a", "b"}));
  t->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(Lines(t).size(), 4u);
  // The preferred height counts all four lines, not the 2.5 that the rectangle has room for.
  EXPECT_NEAR(t->preferredHeight(), 4 * h, 1e-3f);
}

TEST_F(TextTest, BrokenUtf8IsShownAsReplacementCharacters) {
  // The literal is split because the b would otherwise be read as another hex digit of the escape.
  // Five bytes make three characters.
  EXPECT_EQ(Utf8::Length("a\xE4\xB8\x80" "b"), 3u);
  EXPECT_EQ(Utf8::Sanitize("ok\xFF"), "ok\xEF\xBF\xBD");
  // Each byte of the unfinished sequence gets its own replacement character, so two bytes give
  // two.
  EXPECT_EQ(Utf8::Sanitize("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
  // Dropping one character removes all three of its bytes and leaves no broken tail.
  EXPECT_EQ(Utf8::DropLast("a\xE4\xB8\x80", 1), "a");
  // The byte C3 opens a two-byte sequence, but a space follows where a continuation byte is
  // needed.
  Text* t = Label({1000, 100}, "bad \xC3 byte");
  EXPECT_GT(t->font->Measure(t->text(), 40), 0);
  EXPECT_EQ(t->layout().lines.size(), 1u);
}
