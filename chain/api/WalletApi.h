#pragma once
// Wallet and account messages: NFT::API::Wallet ("wallet:*") and
// NFT::API::User ("user:*"). Every operation ends with the callback (the
// result record, or none) and the optional host `mono` of the request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chain/api/ApiCall.h"
#include "protocol/WalletRecords.h"
#include "core/Singleton.h"

namespace NFT::API {

class Wallet : public Singleton<Wallet> {
 public:
  static std::string Wallet_Register_URL();
  static std::string Wallet_Create_URL();
  static std::string Wallet_Login_URL();
  static std::string Wallet_RefreshToken_URL();
  static std::string Wallet_Balance_URL();
  static std::string Wallet_ExportKey_URL();

  // Registers a new wallet: "gid" and the RSA-encrypted registration
  // payload. On success the answer becomes the stored wallet record.
  void Wallet_Register(std::int32_t gid, Callback<WalletRegisterResult> callback, engine::Behaviour* mono = nullptr);
  // Another wallet for the logged-in account; stored like a registration.
  void Wallet_Create(Callback<WalletRegisterResult> callback, engine::Behaviour* mono = nullptr);
  // Logs in with the mnemonic words. On success the answer becomes the login
  // record, and when no wallet record exists one is built from it and the
  // words and stored.
  void Wallet_Login(std::string words, Callback<WalletLoginResult> callback, engine::Behaviour* mono = nullptr);
  // A new token; on success it replaces the login record (memory only).
  void Wallet_RefreshToken(Callback<WalletRefreshTokenResult> callback, engine::Behaviour* mono = nullptr);
  void Wallet_Balance(Callback<WalletBlanceResult> callback, engine::Behaviour* mono = nullptr);
  void Wallet_ExportKey(Callback<WalletExportKeyResult> callback, engine::Behaviour* mono = nullptr);

  // The registration payload of this device: its country and its standard
  // UTC offset.
  static User_Register_Data RegisterPayload();
  // Compact JSON of the payload, RSA PKCS#1 v1.5 encrypted with the XML key,
  // standard Base64. None (with a reason) when the key is unusable.
  static std::optional<std::string> EncryptRegisterPayload(const User_Register_Data& payload, std::string_view rsaKeyXml,
                                                           std::string* error = nullptr);
  // An offset from UTC in seconds as "+hh:mm" / "-hh:mm" (seconds dropped).
  static std::string FormatUtcOffset(long seconds);
  // The local time zone's standard offset from UTC in seconds (daylight
  // saving left out), from the TZ setting of the process: the smaller of
  // its offsets in January and July.
  static long StandardUtcOffsetSeconds();
};

class User : public Singleton<User> {
 public:
  static std::string User_EmailLogin_URL();
  static std::string User_BindEmail_URL();
  static std::string User_SendVerifyCode_URL();
  static std::string User_ModifyName_URL();
  static std::string User_SetAvatar_URL();
  static std::string User_AvatarList_URL();
  static std::string User_Profile_URL();

  // On success the answer becomes the login record with `email` set to the
  // address sent, and "NFT:Login" is recorded.
  void User_EmailLogin(std::string email, std::string code, Callback<EmailLoginResult> callback,
                       engine::Behaviour* mono = nullptr);
  void User_BindEmail(std::string email, std::string code, Callback<BindEmailResult> callback,
                      engine::Behaviour* mono = nullptr);
  void User_SendVerifyCode(std::string email, std::string type, Callback<SendVerifyCodeResult> callback,
                           engine::Behaviour* mono = nullptr);
  void User_ModifyName(std::string userName, Callback<ModifyNameResult> callback, engine::Behaviour* mono = nullptr);
  void User_SetAvatar(std::string avatarId, Callback<UserSetAvatarResult> callback, engine::Behaviour* mono = nullptr);
  void User_AvatarList(Callback<UserAvatarListResult> callback, engine::Behaviour* mono = nullptr);
  void User_Profile(Callback<UserProfileResult> callback, engine::Behaviour* mono = nullptr);
};

}  // namespace NFT::API
