// Checks of request values and random draws shared by the endpoint groups.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// A decimal integer: an optional '-' and 1 to 19 digits, nothing else, within [min, max].
std::optional<std::int64_t> ParseInt(const std::string& text, std::int64_t min, std::int64_t max);
// Valid UTF-8 without control characters (C0, DEL and C1); counts the code points and tells
// whether all of them are white space.
bool ValidUtf8(const std::string& s, std::size_t* codePoints, bool* blank = nullptr);
bool ValidEmail(const std::string& e);
// "a***@example.com": enough to tell addresses apart in a log line.
std::string MaskEmail(const std::string& e);
// An amount of decimal text above 0 in units of 10^-8.
std::optional<std::int64_t> PositiveAmount(const std::string& text);
// The value in USD of `units` of the asset, as decimal text.
std::string UsdValue(const std::string& asset, std::int64_t units);

// Uniform in [0, bound), from the system's secure random source.
std::int64_t RandomBelow(std::int64_t bound);
// The prefix and 16 random hexadecimal digits ("OD3fa1...").
std::string RandomId(const char* prefix);

}  // namespace backend
