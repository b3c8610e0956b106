/*
 * Turns untrusted text into checked values and makes the random draws that the endpoints share.
 * The parsers return an empty optional for bad input instead of throwing, so a caller can answer
 * with a refusal. Amounts stay in whole integer units throughout, and both random functions draw
 * from RandomBytes.
 */
#include "backend/Rules.h"

#include <charconv>
#include <regex>

#include "backend/Amount.h"
#include "backend/Crypto.h"
#include "backend/Service.h"

namespace backend {

std::optional<std::int64_t> ParseInt(const std::string& text, std::int64_t min, std::int64_t max) {
  // Twenty characters fit a minus sign and 19 digits, the longest an int64 needs.
  if (text.empty() || text.size() > 20 || text[0] == '+') return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;  // out of range or not a number
  if (v < min || v > max) return std::nullopt;
  return v;
}

namespace {
// Unicode White_Space characters other than ASCII ones.
bool UnicodeSpace(std::uint32_t cp) {
  return cp == 0x85 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}
}  // namespace

// The output pointers are written only on success. An empty string is valid, with 0 code points
// and `blank` true.
bool ValidUtf8(const std::string& s, std::size_t* codePoints, bool* blank) {
  std::size_t count = 0;
  bool allSpace = true;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    // The mask keeps the lead byte's payload: 0x1f for two bytes, 0x0f for three, 0x07 for four.
    std::uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Refuses overlong forms, values past U+10FFFF and surrogates. The bytes C0 AF decode to 0x2f,
    // which fits in one byte, so they fail here.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp <= 0x9f)) return false;  // control characters
    if (cp != ' ' && !UnicodeSpace(cp)) allSpace = false;
    i += static_cast<std::size_t>(len);
    ++count;
  }
  if (codePoints) *codePoints = count;
  if (blank) *blank = allSpace;
  return true;
}

bool ValidEmail(const std::string& e) {
  static const std::regex pattern(R"(^[A-Za-z0-9._%+\-]{1,64}@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+$)");
  // The length is tested first, so the regex never runs on a long string.
  return e.size() <= 254 && std::regex_match(e, pattern);
}

std::string MaskEmail(const std::string& e) {
  auto at = e.find('@');
  if (at == std::string::npos || at == 0) return "***";
  return e.substr(0, 1) + "***" + e.substr(at);
}

std::optional<std::int64_t> PositiveAmount(const std::string& text) {
  auto units = ParseAmount(text);
  if (!units || *units <= 0) return std::nullopt;
  return units;
}

std::string UsdValue(const std::string& asset, std::int64_t units) {
  // Integer division drops any fraction of a unit.
  if (asset == "QVT") return FormatAmount(units / rules::kExchangeDivisor);
  return FormatAmount(units);
}

std::int64_t RandomBelow(std::int64_t bound) {
  // Uniform by rejection.
  const std::uint64_t b = static_cast<std::uint64_t>(bound);
  // The largest multiple of b that fits, so every remainder is equally likely below it. For b = 10
  // the limit ends in 610 and draws ending in 610 to 615 are repeated. The bound must be above 0.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % b;
  for (;;) {
    Bytes r = RandomBytes(8);
    std::uint64_t v = 0;
    for (auto byte : r) v = (v << 8) | byte;
    if (v < limit) return static_cast<std::int64_t>(v % b);
  }
}

std::string RandomId(const char* prefix) { return prefix + HexEncode(RandomBytes(8)); }

}  // namespace backend
