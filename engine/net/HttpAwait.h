#pragma once
// Waiting for an HTTP request inside a routine:
//
//   engine::Routine Fetch(std::string url) {
//     engine::HttpRequest r;
//     r.url = url;
//     engine::HttpResponse answer = co_await engine::HttpAwait(std::move(r));
//     ...
//   }
//
// The request starts when the routine reaches the co_await and the routine
// resumes in the http stage of the frame in which the exchange ended. When
// the routine dies first (its host destroyed or deactivated) the awaiter is
// destroyed with the coroutine frame and releases the request, so nothing
// after the co_await ever runs.

#include <coroutine>

#include "engine/net/Http.h"
#include "engine/routine/Routine.h"

namespace engine {

class HttpAwait : public ExternalWait {
 public:
  explicit HttpAwait(HttpRequest request) : request_(std::move(request)) {}
  HttpAwait(const HttpAwait&) = delete;
  HttpAwait& operator=(const HttpAwait&) = delete;
  ~HttpAwait();

  bool await_ready() const noexcept { return false; }
  // Returns false (no suspension) when the request could not be created;
  // the routine then goes on at once with a failed response.
  bool await_suspend(std::coroutine_handle<> h);
  HttpResponse await_resume() { return std::move(response_); }

 private:
  HttpRequest request_;
  HttpResponse response_;
  HttpRequestId id_ = 0;
};

}  // namespace engine
