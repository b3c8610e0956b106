/*
 * Breaks a label's UTF-8 text into lines and places them in the local space of its rectangle.
 * layout() compares the current inputs with those of the cached result and, when they differ,
 * chooses a font size and calls Compute. Compute wraps through WrapLines, which gets its break
 * opportunities from Pieces, then truncates and aligns the lines. The preferred sizes use the same
 * wrapping but go around the cache.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Text)

namespace {

// Besides ideographs, the ranges take in kana, Hangul syllables and fullwidth forms, so a line may
// break next to any of those as well.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

enum class PieceKind { Word, Space };
struct Piece {
  std::string text;
  PieceKind kind;
};

// Break opportunities of one paragraph: words, runs of spaces, single CJK characters.
std::vector<Piece> Pieces(std::string_view para) {
  // "ab " followed by two CJK characters gives four pieces: the word, the space and each character
  // alone. Joined in order, the pieces give back the paragraph.
  std::vector<Piece> out;
  size_t pos = 0;
  while (pos < para.size()) {
    size_t start = pos;
    char32_t c = Utf8::Next(para, pos);
    // Space and tab are single bytes in UTF-8, so the run can be skipped bytewise without
    // decoding.
    if (c == ' ' || c == '\t') {
      while (pos < para.size() && (para[pos] == ' ' || para[pos] == '\t')) ++pos;
      out.push_back({std::string(para.substr(start, pos - start)), PieceKind::Space});
    } else if (IsCjk(c)) {
      out.push_back({std::string(para.substr(start, pos - start)), PieceKind::Word});
    } else {
      size_t end = pos;
      while (end < para.size()) {
        // Decodes ahead on a copy of the position, so the character that ends the word is left for
        // the next piece.
        size_t probe = end;
        char32_t n = Utf8::Next(para, probe);
        if (n == ' ' || n == '\t' || IsCjk(n)) break;
        end = probe;
      }
      pos = end;
      out.push_back({std::string(para.substr(start, pos - start)), PieceKind::Word});
    }
  }
  return out;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

std::vector<std::string> WrapLines(const Font& font, const std::string& text, int size, float maxWidth, bool wrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs at least once, so empty text still gives one empty line, and a trailing "\n" adds an
  // empty last line.
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Drops the "\r" of a "\r\n" line ending, which would otherwise be measured as text.
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (!wrap) {
      lines.push_back(para);
    } else {
      std::string line;
      float lineW = 0;
      // The small tolerance keeps rounding from wrapping text that is exactly as wide as the
      // rectangle.
      const float limit = maxWidth + 0.01f;
      for (const Piece& p : Pieces(para)) {
        float w = font.Measure(p.text, size);
        if (p.kind == PieceKind::Space) {
          if (lineW + w <= limit) {
            line += p.text;
            lineW += w;
          } else {
            // A break at a space drops the space.
            if (!line.empty()) lines.push_back(TrimRight(line));
            line.clear();
            lineW = 0;
          }
          continue;
        }
        if (lineW + w <= limit) {
          line += p.text;
          lineW += w;
          continue;
        }
        // The word does not fit, so the line so far is finished without its trailing spaces. With
        // a limit of 10 and characters 1 wide, "hello world" gives "hello" and starts anew with
        // "world". A line of spaces alone is dropped.
        std::string done = TrimRight(line);
        if (!done.empty()) lines.push_back(done);
        line.clear();
        lineW = 0;
        if (w <= limit) {
          line = p.text;
          lineW = w;
          continue;
        }
        // A word wider than the line breaks between characters.
        size_t pos = 0;
        while (pos < p.text.size()) {
          size_t before = pos;
          Utf8::Next(p.text, pos);
          std::string ch = p.text.substr(before, pos - before);
          float cw = font.Measure(ch, size);
          // A line takes at least one character, even when that is wider than the limit; otherwise
          // empty lines would be pushed. The rest of the word stays in line, so the next piece can
          // follow it: 25 characters at 10 per line leave 5.
          if (!line.empty() && lineW + cw > limit) {
            lines.push_back(line);
            line.clear();
            lineW = 0;
          }
          line += ch;
          lineW += cw;
        }
      }
      // Pushed even when empty, so blank paragraphs keep their height.
      lines.push_back(TrimRight(line));
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

Text::Text() {
  color = Color{0.196f, 0.196f, 0.196f, 1};
  font = Font::Default();
}

// No cache reset is needed, since layout() compares the text itself.
void Text::SetText(std::string value) { text_ = std::move(value); }

TextLayout Text::Compute(int size, float width, float height) const {
  TextLayout out;
  if (!font) return out;  // a label without a font draws nothing
  const Font& f = *font;
  if (!f.dynamic()) size = f.size();
  out.fontSize = size;
  if (size <= 0) return out;
  const float lineH = f.LineHeight(size) * lineSpacing;
  const float ascent = f.Ascent(size);
  out.lineHeight = lineH;
  std::vector<std::string> lines = WrapLines(f, text_, size, width, horizontalOverflow == HorizontalWrapMode::Wrap);
  if (verticalOverflow == VerticalWrapMode::Truncate && lineH > 0) {
    // A height of 50 with lines of 16 leaves room for 3.
    size_t fit = static_cast<size_t>(std::floor((height + 0.01f) / lineH));
    if (fit < 1) fit = 1;
    if (lines.size() > fit) lines.resize(fit);
  }
  const int a = static_cast<int>(alignment);
  // The enum runs row by row, three to a row: LowerCenter is 7, which gives column 1 and row 2.
  const int col = a % 3, row = a / 3;
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  const float total = lineH * static_cast<float>(lines.size());
  // y grows upwards, so this is the upper edge of the block. In the middle row, a height of 100
  // and a block of 40 put it 70 above the bottom, leaving 30 on both sides.
  float top = row == 0 ? r.yMax() : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
  for (size_t i = 0; i < lines.size(); ++i) {
    float w = f.Measure(lines[i], size);
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
    float boxTop = top - lineH * static_cast<float>(i);
    // The box is stored by its lower edge, while the baseline is measured down from its upper
    // edge.
    TextLine line{lines[i], Rect(x, boxTop - lineH, w, lineH), boxTop - ascent};
    out.width = std::max(out.width, w);
    out.lines.push_back(std::move(line));
  }
  out.height = total;
  return out;
}

const TextLayout& Text::layout() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // The settings are public fields that can change without a setter, so they are compared on each
  // call. The text comes last, after the cheaper tests have had a chance to fail.
  const bool same = cacheValid_ && cacheKey_.font == font && cacheKey_.rect == r &&
                    cacheKey_.lineSpacing == lineSpacing && cacheKey_.fontSize == fontSize &&
                    cacheKey_.alignment == static_cast<int>(alignment) &&
                    cacheKey_.horizontalOverflow == static_cast<int>(horizontalOverflow) &&
                    cacheKey_.verticalOverflow == static_cast<int>(verticalOverflow) &&
                    cacheKey_.bestFit == resizeTextForBestFit && cacheKey_.minSize == resizeTextMinSize &&
                    cacheKey_.maxSize == resizeTextMaxSize && cacheKey_.text == text_;
  // Callers get a reference to the cache, whose contents are replaced by the next rebuild.
  if (same) return cache_;
  cacheKey_ = LayoutKey{text_,
                        font,
                        r,
                        lineSpacing,
                        fontSize,
                        static_cast<int>(alignment),
                        static_cast<int>(horizontalOverflow),
                        static_cast<int>(verticalOverflow),
                        resizeTextForBestFit,
                        resizeTextMinSize,
                        resizeTextMaxSize};
  cacheValid_ = true;

  if (!font) {
    cache_ = TextLayout{};
    return cache_;
  }
  const Font& f = *font;
  if (resizeTextForBestFit && f.dynamic() && resizeTextMaxSize >= 1) {
    // Keeps the range valid: a minimum below 1 is raised to 1, and one above the maximum is
    // lowered to it.
    const int lo0 = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
    const int hi0 = std::max(lo0, resizeTextMaxSize);
    auto fits = [&](int size) {
      // Measured without truncation: the whole text must fit.
      const float lineH = f.LineHeight(size) * lineSpacing;
      auto lines = WrapLines(f, text_, size, r.width, horizontalOverflow == HorizontalWrapMode::Wrap);
      if (lineH * static_cast<float>(lines.size()) > r.height + 0.01f) return false;
      // Wrapping alone does not ensure this: with Overflow nothing is wrapped, and a single
      // character can be wider than the rectangle.
      for (auto& l : lines)
        if (f.Measure(l, size) > r.width + 0.01f) return false;
      return true;
    };
    // A binary search, which relies on smaller sizes fitting whenever a larger one does. For
    // 10..40 with 22 the largest that fits, it tries 25, 17, 21, 23 and 22. If no tried size fits,
    // the smallest is used.
    int lo = lo0, hi = hi0, best = lo0;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (fits(mid)) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    cache_ = Compute(best, r.width, r.height);
  } else {
    cache_ = Compute(fontSize, r.width, r.height);
  }
  return cache_;
}

float Text::preferredWidth() const {
  if (!font) return 0;
  const Font& f = *font;
  float w = 0;
  // The width of 0 plays no part, as wrapping is off; only "\n" splits the text here.
  for (auto& l : WrapLines(f, text_, fontSize, 0, false)) w = std::max(w, f.Measure(l, fontSize));
  return w;
}

float Text::preferredHeight() const {
  if (!font) return 0;
  const Font& f = *font;
  RectTransform* rt = rectTransform();
  float width = rt ? rt->rect().width : 0;
  // Uses fontSize and counts all lines, so neither best fit nor truncation affects the result.
  auto lines = WrapLines(f, text_, fontSize, width, horizontalOverflow == HorizontalWrapMode::Wrap);
  return f.LineHeight(fontSize) * lineSpacing * static_cast<float>(lines.size());
}

}  // namespace engine
