/*
 * Decodes and encodes UTF-8 one code point at a time. Counting, cleaning, decoding and cutting all
 * step through Next, so they agree on where each code point ends. Next reads at pos without a
 * bounds check, so callers must keep pos below the size, as the loops here do.
 */
#include "engine/ui/Utf8.h"

namespace engine {

char32_t Utf8::Next(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  int extra = 0;
  char32_t cp = 0;
  // Smallest value that needs this length; it rejects overlong forms such as C0 80, which decodes
  // to 0.
  char32_t min = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
    min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // pos + extra indexes the last byte: a three-byte lead at pos 0 needs index 2, so a size of 2
  // fails.
  if (pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return cp;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t Utf8::Length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); ++n) Next(s, pos);
  return n;
}

std::string Utf8::Sanitize(std::string_view s) {
  std::string out;
  // A first guess, not a limit: one bad byte becomes the three bytes of U+FFFD.
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) Append(out, Next(s, pos));
  return out;
}

std::vector<char32_t> Utf8::Decode(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t pos = 0; pos < s.size();) out.push_back(Next(s, pos));
  return out;
}

std::string Utf8::Prefix(std::string_view s, size_t count) {
  size_t pos = 0;
  for (size_t i = 0; i < count && pos < s.size(); ++i) Next(s, pos);
  return std::string(s.substr(0, pos));
}

std::string Utf8::DropLast(std::string_view s, size_t count) {
  size_t n = Length(s);
  // The test keeps the unsigned subtraction from wrapping when count exceeds the length.
  return Prefix(s, count >= n ? 0 : n - count);
}

}  // namespace engine
