// Decides from the bytes received so far whether a whole HTTP/1.1 request has arrived, and
// refuses heads and bodies beyond the limits before anything is parsed or routed.
#pragma once

#include <cstddef>
#include <string_view>

namespace backend {

struct RequestLimits {
  std::size_t maxHeadBytes = 64 * 1024;  // request line, headers and the blank line
  std::size_t maxHeaders = 100;
  std::size_t maxBodyBytes = 16 * 1024;
};

enum class ScanState {
  Incomplete,      // wait for more bytes
  Complete,        // `length` bytes hold one whole request
  HeadTooLarge,    // 431: too many headers or too many bytes of them
  BodyTooLarge,    // 413: Content-Length above the limit
  Malformed,       // 400: a bad Content-Length, or a body framing this server does not take
};

struct RequestScan {
  ScanState state = ScanState::Incomplete;
  std::size_t length = 0;       // Complete: head and body
  std::size_t headLength = 0;   // once the head is whole
  bool expectContinue = false;  // the client waits for "100 Continue" before its body
};

RequestScan ScanRequest(std::string_view received, const RequestLimits& limits);

}  // namespace backend
