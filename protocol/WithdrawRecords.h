#pragma once
// Records of the asset and withdrawal messages ("assets:*", "withdraw:*").
// Amounts and rates are decimal text.

#include "protocol/ResultRecord.h"

// One asset of the spending account.
struct WithdrawAssetsBalanceData {
  std::optional<std::string> assetsType;  // "QVT", "USDC"
  std::string balance;
  std::int64_t order = 0;
  std::string free;    // freely usable amount
  std::string freeze;  // frozen amount
  std::optional<std::string> icon;
  std::string toUsd;
  TOLVAN_RECORD(WithdrawAssetsBalanceData, assetsType, balance, order, free, freeze, icon, toUsd)
};

struct WithdrawQueryFeeData {
  std::optional<std::string> amount;  // the fee
  std::optional<std::string> asset;   // the asset it is charged in
  TOLVAN_RECORD(WithdrawQueryFeeData, amount, asset)
};

struct WithdrawApplyData {
  std::optional<std::string> withdrawId;
  std::int64_t userId = 0;
  std::int64_t withdrawTime = 0;
  std::int64_t amount = 0;
  std::optional<std::string> assetsType;
  std::int64_t status = 0;
  TOLVAN_RECORD(WithdrawApplyData, withdrawId, userId, withdrawTime, amount, assetsType, status)
};

struct WithdrawUserRecordsData {
  std::optional<std::string> withdrawId;
  std::int64_t userId = 0;
  std::int64_t withdrawTime = 0;
  std::optional<std::string> amount;
  std::optional<std::string> assetsType;
  std::int64_t status = -1;
  std::int64_t unread = -1;
  std::optional<std::string> description;
  TOLVAN_RECORD(WithdrawUserRecordsData, withdrawId, userId, withdrawTime, amount, assetsType, status, unread,
                description)
};

struct WithdrawUserRecordsList {
  std::int64_t count = 0;
  std::optional<std::vector<WithdrawUserRecordsData>> list;
  TOLVAN_RECORD(WithdrawUserRecordsList, count, list)
};

struct WithdrawAssetsBalanceResult : NFTResult<std::optional<std::vector<WithdrawAssetsBalanceData>>> {};
struct WithdrawAssetsExchangeRateResult : NFTResult<std::optional<std::string>> {};  // data: target units per source unit
struct WithdrawAssetsExchangeResult : NFTResult<std::optional<std::string>> {};
struct WithdrawQueryFeeResult : NFTResult<std::optional<WithdrawQueryFeeData>> {};
struct WithdrawApplyResult : NFTResult<std::optional<WithdrawApplyData>> {};
struct WithdrawUserRecordsResult : NFTResult<std::optional<WithdrawUserRecordsList>> {};
struct WithdrawUpdateUnreadResult : NFTResult<std::int64_t> {};
