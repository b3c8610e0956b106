#pragma once
// The embedded development back end of tolvan-run, started on a worker
// thread: its first start in a fresh data folder makes its key pair, which
// takes longer than the window needs for its first frame, so the game draws
// while the back end starts (the opening screen shows for seconds before
// the first message). The chain client gets started() as a pending back
// end: its first message waits for the start to finish, so none can go out
// before the back end is up.

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "backend/Server.h"

#include "chain/api/NFTConfig.h"

// What the chain client needs of it: its base URL and registration key.
using EmbeddedBackendAddress = NFTConfig::BackendAddress;

class EmbeddedBackend {
 public:
  EmbeddedBackend() = default;
  ~EmbeddedBackend() { Stop(); }
  EmbeddedBackend(const EmbeddedBackend&) = delete;
  EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

  // Starts it on a worker thread and returns at once.
  void Start(backend::ServerOptions options);
  // Ready once the start has finished: the base URL and public key, or none
  // when it failed (Poll logs why). Not valid before Start.
  std::shared_future<std::optional<EmbeddedBackendAddress>> started() const { return started_; }
  // Logs the outcome once it is known; call it on the main thread (the log
  // is not written from other threads), e.g. once a frame.
  void Poll();
  // Waits for the start to finish, then stops serving.
  void Stop();

 private:
  std::unique_ptr<backend::Server> server_;
  std::thread worker_;
  std::shared_future<std::optional<EmbeddedBackendAddress>> started_;
  std::string error_;  // written by the worker before the future is ready
  bool reported_ = false;
};
