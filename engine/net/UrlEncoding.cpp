/*
 * Percent-encodes text byte by byte and joins encoded key and value pairs into one string.
 */
#include "engine/net/UrlEncoding.h"

namespace engine {

namespace {
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, so that the shift below yields an index from 0 to 15: byte 0xC3 becomes "%C3".
    auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Encoding both parts keeps separators inside them apart from the real ones: ("a b", "c&d")
// becomes "a%20b=c%26d".
std::string EncodeFields(const HttpFields& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out.push_back('&');
    out += PercentEncode(fields[i].first);
    out.push_back('=');
    out += PercentEncode(fields[i].second);
  }
  return out;
}

}  // namespace engine
