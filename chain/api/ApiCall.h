#pragma once
// What every back-end message operation does:
//   1. the address is NFTConfig::RootUrl() followed by the endpoint name;
//   2. the fields go in the order given;
//   3. endpoints that need a token take it from the login record;
//   4. the Get or Post routine runs on `mono`, or on NFTServer without one;
//   5. a non-empty answer is mapped onto the result record, which goes to the
//      callback whatever its `success`; none, empty text or an answer that
//      is not a valid record gives the callback none;
//   6. some endpoints update the login state first when `success` is true.
// The callback runs exactly once, unless the host dies first.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "chain/api/NFTServer.h"
#include "engine/log/Debug.h"
#include "engine/net/Http.h"
#include "engine/object/Behaviour.h"

namespace NFT::API {

template <class R>
using Callback = std::function<void(std::shared_ptr<R>)>;
using Fields = NFTServer::Fields;

struct Endpoint {
  const char* name;  // "wallet:login"
  engine::HttpMethod method;
  bool token;  // sends the login record's token
};

// NFTConfig::RootUrl() followed by the endpoint name.
std::string Address(const Endpoint& endpoint);

namespace detail {

// Starts the request of one message; `onText` gets the answer text or none.
// An endpoint that needs a token while there is no login record is not sent:
// the error is logged and `onText` gets none in the next frame.
void Send(const Endpoint& endpoint, std::optional<Fields> fields, NFTServer::TextCallback onText,
          engine::Behaviour* mono);
// Calls back with none in the next frame (a message that cannot be sent).
void FailLater(NFTServer::TextCallback onText, engine::Behaviour* mono);

// Reads the JSON text into `record`; false (with a reason that never quotes
// the text) when it is not valid JSON or does not fit the record.
bool ReadAnswer(const std::string& text, const std::function<void(const engine::Json&)>& read, std::string* reason);

}  // namespace detail

// Step 6 and logging hooks of one message.
template <class R>
struct Hooks {
  // Before mapping, with the answer text or none.
  std::function<void(const std::optional<std::string>&)> onAnswer;
  // For a mapped record whose `success` is true, before the callback; gets
  // the answer text too.
  std::function<void(R&, const std::string&)> onSuccess;
};

// Maps an answer onto R; null for none, empty or unreadable text.
template <class R>
std::shared_ptr<R> MapAnswer(const Endpoint& endpoint, const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  auto record = std::make_shared<R>();
  std::string reason;
  if (!detail::ReadAnswer(*text, [&](const engine::Json& j) { engine::ReadFields(j, *record); }, &reason)) {
    engine::Debug::LogError(Address(endpoint) + "\nthe answer is not a valid record: " + reason);
    return nullptr;
  }
  return record;
}

template <class R>
void Call(const Endpoint& endpoint, std::optional<Fields> fields, Callback<R> callback, engine::Behaviour* mono,
          Hooks<R> hooks = {}) {
  detail::Send(
      endpoint, std::move(fields),
      [endpoint, callback = std::move(callback), hooks = std::move(hooks)](std::optional<std::string> text) {
        if (hooks.onAnswer) hooks.onAnswer(text);
        std::shared_ptr<R> record = MapAnswer<R>(endpoint, text);
        if (record && record->success && hooks.onSuccess) hooks.onSuccess(*record, *text);
        if (callback) callback(std::move(record));
      },
      mono);
}

}  // namespace NFT::API
