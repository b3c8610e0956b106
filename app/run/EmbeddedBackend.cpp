#include "app/run/EmbeddedBackend.h"

#include <chrono>

#include "engine/log/Debug.h"

void EmbeddedBackend::Start(backend::ServerOptions options) {
  if (server_) return;
  server_ = std::make_unique<backend::Server>(std::move(options));
  std::promise<std::optional<EmbeddedBackendAddress>> promise;
  started_ = promise.get_future().share();
  // The worker only touches the server and error_ until it fulfils the
  // promise; the main thread reads them only after the future is ready.
  worker_ = std::thread([this, promise = std::move(promise)]() mutable {
    if (server_->Start(&error_)) promise.set_value(EmbeddedBackendAddress{server_->BaseUrl(), server_->PublicKeyXml()});
    else promise.set_value(std::nullopt);
  });
}

void EmbeddedBackend::Poll() {
  if (reported_ || !started_.valid()) return;
  if (started_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  reported_ = true;
  if (const auto& address = started_.get()) engine::Debug::Log("embedded back end at " + address->rootUrl);
  else engine::Debug::LogError("embedded back end did not start: " + error_);
}

void EmbeddedBackend::Stop() {
  if (worker_.joinable()) worker_.join();
  Poll();
  if (server_) server_->Stop();
  server_.reset();
}
