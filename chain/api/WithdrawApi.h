#pragma once
// Asset and withdrawal messages: NFT::API::Withdraw ("assets:*",
// "withdraw:*"). Every operation ends with the callback (the result record,
// or none) and the optional host `mono` of the request; all carry the token.

#include <string>
#include <vector>

#include "chain/api/ApiCall.h"
#include "protocol/WithdrawRecords.h"
#include "core/Singleton.h"

namespace NFT::API {

class Withdraw : public Singleton<Withdraw> {
 public:
  static std::string Withdraw_AssetsBalance_URL();
  static std::string Withdraw_AssetsExchangeRate_URL();
  static std::string Withdraw_AssetsExchange_URL();
  static std::string Withdraw_QueryFee_URL();
  static std::string Withdraw_Apply_URL();
  static std::string Withdraw_UserRecords_URL();
  static std::string Withdraw_UpdateUnread_URL();

  // A successful answer becomes NFTServer's balance cache first.
  void Withdraw_AssetsBalance(Callback<WithdrawAssetsBalanceResult> callback, engine::Behaviour* mono = nullptr);
  void Withdraw_AssetsExchangeRate(std::string from, std::string to, Callback<WithdrawAssetsExchangeRateResult> callback,
                                   engine::Behaviour* mono = nullptr);
  void Withdraw_AssetsExchange(std::string from, std::string amount, std::string to,
                               Callback<WithdrawAssetsExchangeResult> callback, engine::Behaviour* mono = nullptr);
  void Withdraw_QueryFee(std::string asset, std::string amount, Callback<WithdrawQueryFeeResult> callback,
                         engine::Behaviour* mono = nullptr);
  void Withdraw_Apply(std::string asset, std::string amount, Callback<WithdrawApplyResult> callback,
                      engine::Behaviour* mono = nullptr);
  // "ids" is the list joined with ",".
  void Withdraw_UserRecords(const std::vector<std::string>& ids, Callback<WithdrawUserRecordsResult> callback,
                            engine::Behaviour* mono = nullptr);
  void Withdraw_UpdateUnread(const std::vector<std::string>& ids, Callback<WithdrawUpdateUnreadResult> callback,
                             engine::Behaviour* mono = nullptr);

  static std::string JoinIds(const std::vector<std::string>& ids);
};

}  // namespace NFT::API
