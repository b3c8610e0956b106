#include "engine/net/HttpAwait.h"

namespace engine {

HttpAwait::~HttpAwait() {
  if (id_) Http::Cancel(id_);
}

bool HttpAwait::await_suspend(std::coroutine_handle<> h) {
  ExternalWait::await_suspend(h);
  id_ = Http::Send(std::move(request_), [this](HttpResponse&& r) {
    // Wake may finish the routine and destroy this awaiter: touch nothing
    // after it.
    response_ = std::move(r);
    id_ = 0;
    RoutineScheduler::Get().Wake(routine());
  });
  if (id_ == 0) {
    response_.error = "the request could not be created";
    return false;  // resume at once; the wait set above is overwritten by the next one
  }
  return true;
}

}  // namespace engine
