#pragma once
// Records of the wallet and account messages ("wallet:*", "user:*"), the
// registration payload and the login state built from them.

#include "protocol/ResultRecord.h"

// The registration payload, written as compact JSON in this key order and
// sent RSA-encrypted.
struct User_Register_Data {
  std::string countryCode;
  std::string timezone;  // standard UTC offset, "+08:00" / "-05:00"
  TOLVAN_RECORD(User_Register_Data, countryCode, timezone)
};

// The data of the stored wallet record: address, first token and the
// mnemonic recovery words.
struct WalletRegisterResultData {
  std::int64_t loginTime = 0;
  std::int64_t refreshTime = 0;
  std::int64_t expiresIn = 0;
  std::optional<std::string> walletAddress;
  std::optional<std::string> token;
  std::int64_t userId = 0;
  std::optional<std::string> userName;
  std::optional<std::string> words;
  TOLVAN_RECORD(WalletRegisterResultData, loginTime, refreshTime, expiresIn, walletAddress, token, userId, userName,
                words)
};

// The in-memory login record; its token goes with every message that needs one.
struct EmailLoginData {
  std::int64_t loginTime = 0;
  std::int64_t refreshTime = 0;
  std::int64_t expiresIn = 0;
  std::optional<std::string> walletAddress;
  std::optional<std::string> token;
  std::int64_t userId = 0;
  std::string userName;
  std::string email;  // empty while no e-mail address is bound
  TOLVAN_RECORD(EmailLoginData, loginTime, refreshTime, expiresIn, walletAddress, token, userId, userName, email)
};

struct WalletLoginData {
  std::int64_t loginTime = 0;
  std::int64_t refreshTime = 0;
  std::int64_t expiresIn = 0;
  std::optional<std::string> walletAddress;
  std::optional<std::string> token;
  std::int64_t userId = 0;
  std::string userName;
  std::string email;
  TOLVAN_RECORD(WalletLoginData, loginTime, refreshTime, expiresIn, walletAddress, token, userId, userName, email)

  // All eight fields, one to one.
  EmailLoginData toLoginData() const;
  // The first seven fields and the given words (the e-mail is dropped).
  WalletRegisterResultData toWalletRegisterResultData(std::optional<std::string> words) const;
};

struct WalletBlanceData {
  std::optional<std::string> asset;
  std::optional<std::string> balance;  // decimal text
  std::int64_t updateTime = 0;
  std::optional<std::string> icon;
  std::optional<std::string> toUsd;  // decimal text
  TOLVAN_RECORD(WalletBlanceData, asset, balance, updateTime, icon, toUsd)
};

struct SendVerifyCodeData {
  std::int64_t cooldown = 0;          // seconds before another code may be asked for
  std::optional<std::string> status;  // "true" when a code was sent
  TOLVAN_RECORD(SendVerifyCodeData, cooldown, status)
};

struct UserAvatarData {
  std::optional<std::string> id;
  std::optional<std::string> avatar;  // file name below the image base address
  TOLVAN_RECORD(UserAvatarData, id, avatar)
};

// The client shows `avatar`; the rest of the account comes with it.
struct UserProfileData {
  std::optional<std::string> avatar;
  std::int64_t userId = 0;
  std::optional<std::string> userName;
  std::optional<std::string> email;  // empty while no e-mail address is bound
  std::optional<std::string> walletAddress;
  TOLVAN_RECORD(UserProfileData, avatar, userId, userName, email, walletAddress)
};

struct WalletRegisterResult : NFTResult<std::optional<WalletRegisterResultData>> {};
struct WalletLoginResult : NFTResult<std::optional<WalletLoginData>> {};
struct WalletRefreshTokenResult : NFTResult<std::optional<WalletLoginData>> {};
struct WalletBlanceResult : NFTResult<std::optional<std::vector<WalletBlanceData>>> {};
struct WalletExportKeyResult : NFTResult<std::optional<std::string>> {};  // data: the private key
struct EmailLoginResult : NFTResult<std::optional<EmailLoginData>> {};
struct BindEmailResult : NFTResult<std::int32_t> {};
struct SendVerifyCodeResult : NFTResult<std::optional<SendVerifyCodeData>> {};
struct ModifyNameResult : NFTResult<std::int32_t> {};
struct UserSetAvatarResult : NFTResult<std::optional<std::string>> {};
struct UserAvatarListResult : NFTResult<std::optional<std::vector<UserAvatarData>>> {};
struct UserProfileResult : NFTResult<std::optional<UserProfileData>> {};
