#pragma once
// HTTP client on libcurl's multi interface, driven by the frame loop on the
// main thread: Send adds a transfer and lets it start at once, the http
// stage of every frame (Poll) moves the transfers on and delivers the
// finished ones to their callbacks. Nothing runs on other threads and no
// callback runs outside Poll.
//
// TLS certificates and host names are always verified. Only http and https
// addresses are fetched (also after redirects). Every request has a total
// time limit; when it passes the request fails like a network failure.
//
// Routines wait for a request with HttpAwait (engine/net/HttpAwait.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

// Answer size limits. Back-end answers are small JSON records: anything
// above 1 MiB is refused so that hostile answers cannot stall a frame in
// the parser. Pictures carry their own, larger limit.
inline constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;
inline constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  // the full address as sent (query included)
  // Headers sent besides those HTTP itself needs (Host, Content-Length, ...).
  std::vector<std::pair<std::string, std::string>> headers;
  // POST only: the body and its type. A POST without a body sends none and
  // names no content type.
  std::optional<std::string> body;
  std::string contentType = "application/x-www-form-urlencoded";
  double timeoutSeconds = 30;  // total time limit of the exchange; <= 0: none
  bool followRedirects = false;
  // Larger answers fail (at once when the announced length is larger).
  std::size_t maxBodyBytes = kMaxAnswerBytes;
};

struct HttpResponse {
  bool ok = false;     // an answer with a status below 400 arrived
  long status = 0;     // HTTP status, 0 when no answer arrived
  std::string body;    // the answer body; empty unless ok
  std::string error;   // why it failed: the status line or the network error text
};

using HttpRequestId = std::uint64_t;

class Http {
 public:
  using Callback = std::function<void(HttpResponse&&)>;

  // Starts a request; `done` runs once, in a later Poll, unless the request
  // is cancelled first. Returns 0 (and calls nothing) when the transfer
  // cannot even be created; the reason is logged.
  static HttpRequestId Send(HttpRequest request, Callback done);
  // Releases a request in flight; its callback never runs. Unknown or
  // finished ids are ignored.
  static void Cancel(HttpRequestId id);
  // The http stage of a frame: moves transfers on without blocking and
  // delivers finished ones.
  static void Poll();
  // Requests sent and neither delivered nor cancelled.
  static std::size_t InFlight();
  // Waits up to `timeoutMs` until a request in flight has finished (or at
  // once when one already has), moving the transfers on meanwhile; nothing
  // is delivered (that stays with Poll). Loops that run frames back to back
  // (tools, tests, benchmarks) call it between frames instead of spinning.
  // Returns the number of requests still running.
  static int WaitForActivity(int timeoutMs);
  // Cancels everything and frees libcurl's state (engine shutdown).
  static void Reset();
};

}  // namespace engine
