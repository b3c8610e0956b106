#include "engine/json/Record.h"

#include <array>

template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace engine {

namespace detail {

void TypeMismatch(const Json& j, const char* want) {
  throw JsonError(std::string("expected ") + want + ", found " + j.type_name());
}

// Floats are written with the shortest text that reads back to the same
// float, so 0.1f is written "0.1" and not "0.10000000149011612".
Json WriteFloat(double v, bool single) {
  if (!std::isfinite(v)) return 0;
  if (!single) return v;
  std::array<char, 64> buf{};
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(v));
  return std::strtod(std::string(buf.data(), r.ptr).c_str(), nullptr);
}

}  // namespace detail

namespace {
// Whether arrays and objects nest no deeper than `limit`, brackets inside
// strings not counted. Unbalanced text is left for the parser to refuse.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}
}  // namespace

std::optional<Json> TryParseJson(std::string_view text, std::string* error) {
  if (!NestingWithin(text, kMaxJsonDepth)) {
    if (error) *error = "arrays or objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
