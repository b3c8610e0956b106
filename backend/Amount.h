// Amounts are integers of a fixed smallest unit: 1 unit = 10^-8 of an asset.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

constexpr int kAmountDecimals = 8;
constexpr std::int64_t kUnitsPerWhole = 100000000;  // 10^8
constexpr int kMaxWholeDigits = 10;                 // amounts below 10^10 whole units

// Strict parse of decimal text: digits, optionally "." and 1 to 8 digits. No sign, no
// exponent, no spaces, at most 10 digits before the point. Returns units; 0 is allowed
// here, callers refuse non-positive amounts.
std::optional<std::int64_t> ParseAmount(std::string_view text);

// Decimal text of `units` without trailing zeros ("12.5", "0", "0.0001").
std::string FormatAmount(std::int64_t units);

}  // namespace backend
