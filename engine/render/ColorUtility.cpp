/*
 * Converts between colours and HTML-style text. Parsing takes either a name from a fixed table or
 * '#' followed by hex digits, and turns each 0 to 255 channel into a fraction of 1. Formatting
 * goes the other way through Byte and writes upper-case digits without the '#', so a caller must
 * add it before parsing the text again.
 */
#include "engine/render/ColorUtility.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
struct Named {
  const char* name;
  Color color;
};
// Names must be lower case here, since the parser lowers only the input before comparing. "green"
// is the half-strength colour; full green is "lime".
const std::array<Named, 22> kNames = {{{"red", {1, 0, 0, 1}},
                                       {"cyan", {0, 1, 1, 1}},
                                       {"blue", {0, 0, 1, 1}},
                                       {"darkblue", {0, 0, 160 / 255.0f, 1}},
                                       {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
                                       {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
                                       {"yellow", {1, 1, 0, 1}},
                                       {"lime", {0, 1, 0, 1}},
                                       {"fuchsia", {1, 0, 1, 1}},
                                       {"white", {1, 1, 1, 1}},
                                       {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
                                       {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
                                       {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
                                       {"black", {0, 0, 0, 1}},
                                       {"orange", {1, 165 / 255.0f, 0, 1}},
                                       {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
                                       {"maroon", {128 / 255.0f, 0, 0, 1}},
                                       {"green", {0, 128 / 255.0f, 0, 1}},
                                       {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
                                       {"navy", {0, 0, 128 / 255.0f, 1}},
                                       {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}},
                                       {"magenta", {1, 0, 1, 1}}}};

// Returns -1 for a character that is no hex digit, which the parser takes as failure of the whole
// string.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamps first so that values outside 0 to 1 cannot wrap around in the cast, then rounds to
// nearest: 0.5 gives 127.5, which becomes 128.
unsigned char Byte(float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Leaves out untouched on failure. Names match in full and in either case; surrounding spaces are
// not trimmed.
bool ColorUtility::TryParseHtmlString(std::string_view text, Color& out) {
  if (text.empty()) return false;
  if (text[0] != '#') {
    for (const Named& n : kNames) {
      std::string_view name = n.name;
      if (name.size() != text.size()) continue;
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(text[i])) == name[i];
      if (same) {
        out = n.color;
        return true;
      }
    }
    return false;
  }
  std::string_view hex = text.substr(1);
  // Alpha starts at 1, so the forms with three or six digits give an opaque colour.
  float c[4] = {0, 0, 0, 1};
  if (hex.size() == 3 || hex.size() == 4) {
    for (size_t i = 0; i < hex.size(); ++i) {
      int d = HexDigit(hex[i]);
      if (d < 0) return false;
      // Multiplying by 17 repeats the digit, so the short form equals the long one: 8 becomes 136,
      // the same as 88 in hex.
      c[i] = static_cast<float>(d * 17) / 255.0f;
    }
  } else if (hex.size() == 6 || hex.size() == 8) {
    // The length is even here, so hex[i + 1] stays within the text.
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
  } else {
    return false;
  }
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

std::string ColorUtility::ToHtmlStringRGB(Color c) {
  // Six digits and the terminating null need 7 bytes, as Byte keeps each channel to two digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b));
  return buf;
}

std::string ColorUtility::ToHtmlStringRGBA(Color c) {
  char buf[10];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  return buf;
}

}  // namespace engine
