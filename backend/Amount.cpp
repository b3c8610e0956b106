/*
 * Converts between decimal text and whole units of 10^-8 using integers alone, so no amount is
 * rounded.
 */
#include "backend/Amount.h"

namespace backend {

std::optional<std::int64_t> ParseAmount(std::string_view text) {
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  // Ten whole digits keep the result below 10^18 units, which fits in 64 bits.
  if (whole.empty() || whole.size() > kMaxWholeDigits) return std::nullopt;
  // A point needs digits after it, so "5." is refused.
  if (dot != std::string_view::npos && (frac.empty() || frac.size() > kAmountDecimals)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  std::int64_t fraction = 0;
  for (int i = 0; i < kAmountDecimals; ++i) {
    // Missing places count as zeros: "12.5" gives 12 and 50000000, together 1250000000 units.
    char c = i < static_cast<int>(frac.size()) ? frac[static_cast<std::size_t>(i)] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    fraction = fraction * 10 + (c - '0');
  }
  return value * kUnitsPerWhole + fraction;
}

std::string FormatAmount(std::int64_t units) {
  bool negative = units < 0;
  // Adding 1 before negating keeps the smallest 64-bit value from overflowing.
  std::uint64_t u = negative ? static_cast<std::uint64_t>(-(units + 1)) + 1 : static_cast<std::uint64_t>(units);
  std::string out = std::to_string(u / kUnitsPerWhole);
  std::uint64_t frac = u % kUnitsPerWhole;
  if (frac != 0) {
    std::string digits = std::to_string(frac);
    // Leading zeros are restored here: 10000 units become "00010000", then "0001" after trimming.
    digits.insert(0, kAmountDecimals - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += "." + digits;
  }
  return negative ? "-" + out : out;
}

}  // namespace backend
