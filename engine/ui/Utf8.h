#pragma once
// Small UTF-8 helpers for text widgets: counting, stepping and cleaning text
// that may come from outside (typed text, back-end answers).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Utf8 {
 public:
  // Reads one code point at `pos` and moves `pos` past it; an invalid
  // sequence reads as U+FFFD and consumes one byte.
  static char32_t Next(std::string_view s, size_t& pos);
  static void Append(std::string& out, char32_t cp);
  // Number of code points.
  static size_t Length(std::string_view s);
  // The text with invalid sequences replaced by U+FFFD.
  static std::string Sanitize(std::string_view s);
  // The text without its last `count` code points.
  static std::string DropLast(std::string_view s, size_t count);
  // The first `count` code points.
  static std::string Prefix(std::string_view s, size_t count);
  static std::vector<char32_t> Decode(std::string_view s);
};

}  // namespace engine
