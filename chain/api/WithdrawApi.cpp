/*
 * Sends the asset and withdrawal requests. A URL method and the request method of the same
 * operation read one shared endpoint constant, so the address reported and the address called
 * cannot drift apart. A request method packs its arguments into named text fields and hands them
 * to Call with the caller's callback and host. The balance request alone adds a success hook,
 * which refreshes the cache held by NFTServer.
 */
#include "chain/api/WithdrawApi.h"

namespace NFT::API {

namespace {

using engine::HttpMethod;

// Requests that read use Get; those that exchange, apply or update use Post. The last field is
// true in every row, in line with the header's rule that all carry the token. A new operation
// needs one row here, used by both its URL method and its request method.
constexpr Endpoint kAssetsBalance{"assets:balance", HttpMethod::Get, true};
constexpr Endpoint kAssetsExchangeRate{"assets:exchangeRate", HttpMethod::Get, true};
constexpr Endpoint kAssetsExchange{"assets:exchange", HttpMethod::Post, true};
constexpr Endpoint kQueryFee{"withdraw:queryFee", HttpMethod::Get, true};
constexpr Endpoint kApply{"withdraw:apply", HttpMethod::Post, true};
constexpr Endpoint kUserRecords{"withdraw:userRecords", HttpMethod::Get, true};
constexpr Endpoint kUpdateUnread{"withdraw:updateUnread", HttpMethod::Post, true};

}  // namespace

std::string Withdraw::Withdraw_AssetsBalance_URL() { return Address(kAssetsBalance); }
std::string Withdraw::Withdraw_AssetsExchangeRate_URL() { return Address(kAssetsExchangeRate); }
std::string Withdraw::Withdraw_AssetsExchange_URL() { return Address(kAssetsExchange); }
std::string Withdraw::Withdraw_QueryFee_URL() { return Address(kQueryFee); }
std::string Withdraw::Withdraw_Apply_URL() { return Address(kApply); }
std::string Withdraw::Withdraw_UserRecords_URL() { return Address(kUserRecords); }
std::string Withdraw::Withdraw_UpdateUnread_URL() { return Address(kUpdateUnread); }

// The comma goes in front of each id but the first: {"7", "9"} gives "7,9", a single id has no
// comma and an empty list gives empty text. Nothing is escaped, so an id must not contain a comma
// itself.
std::string Withdraw::JoinIds(const std::vector<std::string>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) out.push_back(',');
    out += ids[i];
  }
  return out;
}

void Withdraw::Withdraw_AssetsBalance(Callback<WithdrawAssetsBalanceResult> callback, engine::Behaviour* mono) {
  Hooks<WithdrawAssetsBalanceResult> hooks;
  // The hook receives the record by reference and copies it into a new shared object, so the cache
  // owns a record separate from the one it was handed.
  hooks.onSuccess = [](WithdrawAssetsBalanceResult& record, const std::string&) {
    NFTServer::Instance()->SetBlanceData(std::make_shared<WithdrawAssetsBalanceResult>(record));
  };
  Call<WithdrawAssetsBalanceResult>(kAssetsBalance, std::nullopt, std::move(callback), mono, std::move(hooks));
}

void Withdraw::Withdraw_AssetsExchangeRate(std::string from, std::string to,
                                           Callback<WithdrawAssetsExchangeRateResult> callback,
                                           engine::Behaviour* mono) {
  Call<WithdrawAssetsExchangeRateResult>(kAssetsExchangeRate, Fields{{"from", std::move(from)}, {"to", std::move(to)}},
                                         std::move(callback), mono);
}

// The amount stays text all the way into the field, so no float rounding can change it here. It is
// passed on as given; the caller checks it first, for example with TypedAmountError.
void Withdraw::Withdraw_AssetsExchange(std::string from, std::string amount, std::string to,
                                       Callback<WithdrawAssetsExchangeResult> callback, engine::Behaviour* mono) {
  Call<WithdrawAssetsExchangeResult>(
      kAssetsExchange, Fields{{"from", std::move(from)}, {"amount", std::move(amount)}, {"to", std::move(to)}},
      std::move(callback), mono);
}

void Withdraw::Withdraw_QueryFee(std::string asset, std::string amount, Callback<WithdrawQueryFeeResult> callback,
                                 engine::Behaviour* mono) {
  Call<WithdrawQueryFeeResult>(kQueryFee, Fields{{"asset", std::move(asset)}, {"amount", std::move(amount)}},
                               std::move(callback), mono);
}

void Withdraw::Withdraw_Apply(std::string asset, std::string amount, Callback<WithdrawApplyResult> callback,
                              engine::Behaviour* mono) {
  Call<WithdrawApplyResult>(kApply, Fields{{"asset", std::move(asset)}, {"amount", std::move(amount)}},
                            std::move(callback), mono);
}

void Withdraw::Withdraw_UserRecords(const std::vector<std::string>& ids, Callback<WithdrawUserRecordsResult> callback,
                                    engine::Behaviour* mono) {
  // An empty list still passes the "ids" field, with empty text.
  Call<WithdrawUserRecordsResult>(kUserRecords, Fields{{"ids", JoinIds(ids)}}, std::move(callback), mono);
}

void Withdraw::Withdraw_UpdateUnread(const std::vector<std::string>& ids,
                                     Callback<WithdrawUpdateUnreadResult> callback, engine::Behaviour* mono) {
  Call<WithdrawUpdateUnreadResult>(kUpdateUnread, Fields{{"ids", JoinIds(ids)}}, std::move(callback), mono);
}

}  // namespace NFT::API
