/*
 * Maps endpoint names to their handlers and gives those handlers shared tools for reading
 * parameters and shaping answers. A name is looked up in a constant table, whose entry holds the
 * handler; the handler reads its fields through the Context, where a missing or malformed one
 * throws BadRequest. Rule violations take the other route, as a normal answer built by Refuse.
 */
#include "backend/Endpoints.h"

#include "backend/Rules.h"

namespace backend {

namespace {

using namespace endpoints;

// Names must be unique, since FindEndpoint returns the first match and a later duplicate would
// never be reached.
const Endpoint kEndpoints[] = {
    {"wallet:register", "POST", false, &WalletRegister},
    {"wallet:create", "POST", true, &WalletCreate},
    {"wallet:login", "POST", false, &WalletLogin},
    {"wallet:refreshToken", "POST", true, &WalletRefreshToken},
    {"wallet:balance", "GET", true, &WalletBalance},
    {"wallet:exportKey", "GET", true, &WalletExportKey},
    {"user:emailLogin", "POST", false, &UserEmailLogin},
    {"user:bindEmail", "POST", true, &UserBindEmail},
    {"user:sendVerifyCode", "GET", true, &UserSendVerifyCode},
    {"user:modifyName", "POST", true, &UserModifyName},
    {"user:setAvatar", "POST", true, &UserSetAvatar},
    {"user:avatarList", "GET", true, &UserAvatarList},
    {"user:profile", "GET", true, &UserProfile},
    {"server:status", "GET", false, &ServerStatus},
    {"game:getUsingTolvan", "GET", true, &GameGetUsingTolvan},
    {"game:setUsingTolvan", "POST", true, &GameSetUsingTolvan},
    {"game:stamina", "GET", true, &GameStamina},
    {"game:earnedCalculation", "POST", true, &GameEarnedCalculation},
    {"game:rewardRecords", "ANY", true, &GameRewardRecords},
    {"nfts:myTolvans", "GET", true, &NftsMyTolvans},
    {"sys:resourcesUrls", "GET", true, &SysResourcesUrls},
    {"game:vpnConfig", "GET", true, &GameVpnConfig},
    {"product:list", "GET", true, &ProductList},
    {"product:buy", "GET", true, &ProductBuy},
    {"tasks:list", "GET", true, &TasksList},
    {"tasks:do", "POST", true, &TasksDo},
    {"tasks:records", "GET", true, &TasksRecords},
    {"assets:balance", "GET", true, &AssetsBalance},
    {"assets:exchangeRate", "GET", true, &AssetsExchangeRate},
    {"assets:exchange", "POST", true, &AssetsExchange},
    {"withdraw:queryFee", "GET", true, &WithdrawQueryFee},
    {"withdraw:apply", "POST", true, &WithdrawApply},
    {"withdraw:userRecords", "GET", true, &WithdrawUserRecords},
    {"withdraw:updateUnread", "POST", true, &WithdrawUpdateUnread},
};

// Drops null members of objects, at every depth.
void DropAbsent(Json& j) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end();) {
      if (it->is_null()) {
        // erase returns the following element, so the iterator is advanced only in the other
        // branch.
        it = j.erase(it);
      } else {
        DropAbsent(*it);
        ++it;
      }
    }
  } else if (j.is_array()) {
    // Null elements of an array stay, because removing them would shift the positions of the rest.
    for (Json& e : j) DropAbsent(e);
  }
}

}  // namespace

// The result points into the constant table, so it stays valid and must not be freed. An unknown
// name gives null.
const Endpoint* FindEndpoint(const std::string& name) {
  for (const Endpoint& e : kEndpoints)
    if (name == e.name) return &e;
  return nullptr;
}

Json WriteAnswer(Json record) {
  // "data" itself stays, null when there is none: every answer has the four keys.
  if (auto it = record.find("data"); it != record.end()) DropAbsent(*it);
  return record;
}

Json Refuse(const std::string& code, const std::string& msg) {
  // The empty optional stands for "no data", so a refusal has the same record type of answer as a
  // success.
  NFTResult<std::optional<Json>> r;
  r.code = code;
  r.msg = msg;
  r.success = false;
  return engine::WriteFields(r);
}

// Returns null for an absent parameter, which lets callers tell it from one that is present but
// empty. The pointer refers into req.params.
const std::string* Context::Find(const char* name) const {
  auto it = req.params.find(name);
  return it == req.params.end() ? nullptr : &it->second;
}

const std::string& Context::Field(const char* name) const {
  const std::string* v = Find(name);
  // Only absence throws; an empty value is returned as it is, and ParseIds relies on that.
  if (!v) throw BadRequest(std::string("missing field \"") + name + "\"");
  return *v;
}

std::int64_t Context::IntField(const char* name, std::int64_t min, std::int64_t max) const {
  // The limits go to ParseInt, and a value it does not accept ends in BadRequest, like a missing
  // field.
  auto v = ParseInt(Field(name), min, max);
  if (!v) throw BadRequest(std::string("field \"") + name + "\" must be an integer");
  return *v;
}

}  // namespace backend
