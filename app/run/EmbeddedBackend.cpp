#include "app/run/EmbeddedBackend.h"

#include <chrono>

#include "engine/log/Debug.h"

void EmbeddedBackend::Start(backend::ServerOptions options,
                            std::function<void(const std::optional<Started>&)> onStarted) {
  if (server_) return;
  server_ = std::make_unique<backend::Server>(std::move(options));
  std::promise<std::optional<Started>> promise;
  started_ = promise.get_future().share();
  // The worker only touches the server and error_ until it fulfils the
  // promise; the main thread reads them only after the future is ready.
  worker_ = std::thread([this, promise = std::move(promise), onStarted = std::move(onStarted)]() mutable {
    std::optional<Started> outcome;
    if (server_->Start(&error_)) outcome = Started{server_->BaseUrl(), server_->PublicKeyXml()};
    if (onStarted) onStarted(outcome);
    promise.set_value(std::move(outcome));
  });
}

void EmbeddedBackend::Poll() {
  if (reported_ || !started_.valid()) return;
  if (started_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  reported_ = true;
  if (const std::optional<Started>& s = started_.get()) engine::Debug::Log("embedded back end at " + s->baseUrl);
  else engine::Debug::LogError("embedded back end did not start: " + error_);
}

void EmbeddedBackend::Stop() {
  if (worker_.joinable()) worker_.join();
  Poll();
  if (server_) server_->Stop();
  server_.reset();
}
