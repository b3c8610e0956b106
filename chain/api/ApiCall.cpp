/*
 * Sends chain messages and reads their answers for the Call template. Send picks the host and the
 * address, takes the token when the endpoint needs one, and starts a Get or Post coroutine.
 * Failures found before sending go through FailLater, so the callback never runs inside the
 * caller's own call. ReadAnswer turns parse and mapping exceptions into false with a reason.
 */
#include "chain/api/ApiCall.h"

#include "chain/api/NFTConfig.h"

namespace NFT::API {

namespace {

// The callback is taken by value because the coroutine outlives the call that starts it.
engine::Routine CallBackNone(NFTServer::TextCallback onText) {
  co_await engine::NextFrame();
  if (onText) onText(std::nullopt);
}

}  // namespace

// Joined without a separator, so the base must end in a slash: "/api/v1/" and "game:stamina" give
// "/api/v1/game:stamina".
std::string Address(const Endpoint& endpoint) { return NFTConfig::RootUrl() + endpoint.name; }

namespace detail {

void FailLater(NFTServer::TextCallback onText, engine::Behaviour* mono) {
  engine::Behaviour* host = mono ? mono : NFTServer::Instance();
  host->StartCoroutine(CallBackNone(std::move(onText)));
}

void Send(const Endpoint& endpoint, std::optional<Fields> fields, NFTServer::TextCallback onText,
          engine::Behaviour* mono) {
  NFTServer* server = NFTServer::Instance();
  engine::Behaviour* host = mono ? mono : server;
  if (NFTConfig::NoBackend()) {
    // Nothing to talk to: the caller gets its failure as from a lost connection.
    static bool told = false;
    // Logged once per process, while each message still fails separately.
    if (!told) engine::Debug::Log("no back end: chain messages fail without being sent");
    told = true;
    FailLater(std::move(onText), host);
    return;
  }
  std::string url = Address(endpoint);
  std::optional<std::string> token;
  if (endpoint.token) {
    auto login = server->LoginData();
    if (!login || !login->token) {
      engine::Debug::LogError(url + "\nnot sent: there is no login record to take the token from");
      FailLater(std::move(onText), host);
      return;
    }
    token = login->token;
  }
  engine::Routine request = endpoint.method == engine::HttpMethod::Get
                                ? NFTServer::Get(std::move(url), std::move(fields), std::move(onText), std::move(token))
                                : NFTServer::Post(std::move(url), std::move(fields), std::move(onText), std::move(token));
  host->StartCoroutine(std::move(request));
}

bool ReadAnswer(const std::string& text, const std::function<void(const engine::Json&)>& read, std::string* reason) {
  std::optional<engine::Json> json = engine::TryParseJson(text);
  if (!json) {
    // The parser's message quotes the text, which may hold a token.
    if (reason) *reason = "not valid JSON";
    return false;
  }
  try {
    // A throw can leave the target partly filled, so on false the caller must drop it, as
    // MapAnswer does.
    read(*json);
  } catch (const engine::JsonError& e) {
    if (reason) *reason = e.what();  // names fields and types only
    return false;
  } catch (const std::exception&) {
    // Other exceptions may quote the answer in what(), so a fixed text is used.
    if (reason) *reason = "unexpected values";
    return false;
  }
  return true;
}

}  // namespace detail

}  // namespace NFT::API
