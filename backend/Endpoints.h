// What every endpoint handler sees: the request context, the way answers are written (through
// the wire records of protocol/), and the catalogue of endpoints. Each group of endpoints has
// its file, named after the group: WalletEndpoints.cpp ("wallet:*"), UserEndpoints.cpp
// ("user:*"), GameEndpoints.cpp ("game:*", "nfts:*"), ProductEndpoints.cpp ("product:*"),
// TaskEndpoints.cpp ("tasks:*"), AssetEndpoints.cpp ("assets:*", "withdraw:*") and
// StatusEndpoints.cpp ("server:*", "sys:*").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "backend/Service.h"
#include "backend/Store.h"
#include "engine/json/Record.h"
#include "protocol/ResultRecord.h"

namespace backend {

using Json = engine::Json;

// An answer other than a business result: HTTP 400, 401, 500 ... (thrown by handlers).
struct HttpError {
  int status;
  std::string code;
  std::string msg;
};

inline HttpError BadRequest(const std::string& msg) { return HttpError{400, "BAD_REQUEST", msg}; }

// One request on its way through a handler.
struct Service::Context {
  Service& service;
  const ApiRequest& req;
  std::int64_t now;
  std::int64_t userId = 0;  // the session's user, for endpoints that need a token
  std::string tokenHash;

  Store& store() { return service.store_; }
  Keys& keys() { return service.keys_; }
  Log& log() { return service.log_; }
  // What server:status answers now: the status and the lowest version allowed.
  std::pair<std::string, int> Status() const;
  // Hands a verification code to the player: there is no mail service, so it goes to the
  // mailbox file of the data folder (mode 0600).
  void Deliver(const std::string& email, const std::string& type, const std::string& code);

  const std::string* Find(const char* name) const;
  // The field, or a 400 answer when it is missing.
  const std::string& Field(const char* name) const;
  // The field as a decimal integer within [min, max], or a 400 answer.
  std::int64_t IntField(const char* name, std::int64_t min, std::int64_t max) const;
};
using Context = Service::Context;

// ---- answers ----------------------------------------------------------------------------

// The record as the answer's JSON. Absent texts and records are left out rather than
// written as null (the client reads both alike), so an answer carries only what it has.
Json WriteAnswer(Json record);

// A business answer, written through the endpoint's result record R.
template <class R>
Json Ok(decltype(R::data) data) {
  R r;
  r.code = "0";
  r.data = std::move(data);
  r.msg = "success";
  r.success = true;
  return WriteAnswer(engine::WriteFields(r));
}

// A refusal of any endpoint: its code and message, no data.
Json Refuse(const std::string& code, const std::string& msg);

// A refusal that still carries the endpoint's data (a cool-down, for one).
template <class R>
Json Refuse(const std::string& code, const std::string& msg, decltype(R::data) data) {
  R r;
  r.code = code;
  r.data = std::move(data);
  r.msg = msg;
  r.success = false;
  return WriteAnswer(engine::WriteFields(r));
}

// ---- the catalogue ----------------------------------------------------------------------

using Handler = Json (*)(Context&);

struct Endpoint {
  const char* name;    // "wallet:login"
  const char* method;  // "GET", "POST" or "ANY"
  bool token;          // needs a session
  Handler handler;
};

// The endpoint with this name, or null.
const Endpoint* FindEndpoint(const std::string& name);

namespace endpoints {
// wallet:*
Json WalletRegister(Context&);
Json WalletCreate(Context&);
Json WalletLogin(Context&);
Json WalletRefreshToken(Context&);
Json WalletBalance(Context&);
Json WalletExportKey(Context&);
// user:*
Json UserEmailLogin(Context&);
Json UserBindEmail(Context&);
Json UserSendVerifyCode(Context&);
Json UserModifyName(Context&);
Json UserSetAvatar(Context&);
Json UserAvatarList(Context&);
Json UserProfile(Context&);
// game:*, nfts:*
Json GameGetUsingTolvan(Context&);
Json GameSetUsingTolvan(Context&);
Json GameStamina(Context&);
Json GameEarnedCalculation(Context&);
Json GameRewardRecords(Context&);
Json GameVpnConfig(Context&);
Json NftsMyTolvans(Context&);
// server:*, sys:*
Json ServerStatus(Context&);
Json SysResourcesUrls(Context&);
// product:*
Json ProductList(Context&);
Json ProductBuy(Context&);
// tasks:*
Json TasksList(Context&);
Json TasksDo(Context&);
Json TasksRecords(Context&);
// assets:*, withdraw:*
Json AssetsBalance(Context&);
Json AssetsExchangeRate(Context&);
Json AssetsExchange(Context&);
Json WithdrawQueryFee(Context&);
Json WithdrawApply(Context&);
Json WithdrawUserRecords(Context&);
Json WithdrawUpdateUnread(Context&);
}  // namespace endpoints

}  // namespace backend
