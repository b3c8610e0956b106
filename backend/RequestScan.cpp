/*
 * Finds where the first HTTP request in a buffer ends, without parsing more of it than that needs.
 * ScanRequest looks for the blank line, applies the header limits even before that line has come,
 * then reads the few headers that decide the body's length. It keeps no state between calls: each
 * call scans from the start of the bytes given, so the caller passes the whole buffer again as it
 * grows.
 */
#include "backend/RequestScan.h"

#include <charconv>
#include <optional>

namespace backend {

namespace {

// `name` must be given in lower case, since only the line's letters are folded. The length test
// also keeps the index of the colon in range.
bool NameIs(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

// Call only after NameIs has matched, which guarantees that the colon at nameLength exists.
std::string_view Value(std::string_view line, std::size_t nameLength) {
  std::string_view v = line.substr(nameLength + 1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

}  // namespace

RequestScan ScanRequest(std::string_view received, const RequestLimits& limits) {
  RequestScan out;
  const std::size_t end = received.find("\r\n\r\n");
  // Keeps the CRLF of the last header but drops the blank line, so each line in a whole head ends
  // in CRLF and the loop below always finds it.
  const std::string_view head = end == std::string_view::npos ? received : received.substr(0, end + 2);
  // Count the header lines seen so far, so a flood of them is refused before the head ends.
  std::size_t lines = 0;
  for (std::size_t at = head.find("\r\n"); at != std::string_view::npos; at = head.find("\r\n", at + 2)) ++lines;
  const std::size_t headers = lines > 0 ? lines - 1 : 0;  // the first line is the request line
  if (headers > limits.maxHeaders) {
    out.state = ScanState::HeadTooLarge;
    return out;
  }
  if (end == std::string_view::npos) {
    // With no blank line yet, the byte limit still applies, so an endless head is not buffered
    // forever.
    out.state = received.size() > limits.maxHeadBytes ? ScanState::HeadTooLarge : ScanState::Incomplete;
    return out;
  }
  out.headLength = end + 4;
  if (out.headLength > limits.maxHeadBytes) {
    out.state = ScanState::HeadTooLarge;
    return out;
  }

  std::optional<std::size_t> contentLength;
  std::size_t lineStart = head.find("\r\n") + 2;
  while (lineStart < head.size()) {
    std::size_t lineEnd = head.find("\r\n", lineStart);
    std::string_view line = head.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 2;
    if (NameIs(line, "content-length")) {
      std::string_view v = Value(line, 14);
      std::size_t n = 0;
      auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // The whole value must be digits, so "12abc" fails on `ptr`. A repeated header is accepted
      // only if it gives the same number.
      if (v.empty() || ec != std::errc() || ptr != v.data() + v.size() || (contentLength && *contentLength != n)) {
        // A number too large to hold is still a body too large.
        out.state = ec == std::errc::result_out_of_range ? ScanState::BodyTooLarge : ScanState::Malformed;
        return out;
      }
      contentLength = n;
    } else if (NameIs(line, "transfer-encoding")) {
      out.state = ScanState::Malformed;  // bodies come with a Content-Length only
      return out;
    } else if (NameIs(line, "expect")) {
      std::string_view v = Value(line, 6);
      out.expectContinue = v.size() == 12 && (v == "100-continue" || v == "100-Continue");
    }
  }
  // Without a Content-Length the request ends at the blank line.
  const std::size_t body = contentLength.value_or(0);
  if (body > limits.maxBodyBytes) {
    out.state = ScanState::BodyTooLarge;
    return out;
  }
  out.length = out.headLength + body;
  // Bytes beyond `length` do not matter here; they belong to whatever follows this request.
  out.state = received.size() >= out.length ? ScanState::Complete : ScanState::Incomplete;
  return out;
}

}  // namespace backend
