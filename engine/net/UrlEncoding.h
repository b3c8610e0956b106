#pragma once
// Percent-encoding of request fields: UTF-8 bytes, RFC 3986 unreserved
// characters (A-Z a-z 0-9 - . _ ~) unchanged, every other byte as %XX with
// upper-case hex digits. The same rule serves query strings and form bodies,
// so a space is always %20 (never "+"), which every server decodes alike.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

std::string PercentEncode(std::string_view text);
// key=value pairs in list order joined by "&"; empty for no fields.
std::string EncodeFields(const HttpFields& fields);

}  // namespace engine
