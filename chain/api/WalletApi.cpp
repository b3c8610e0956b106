/*
 * Builds the wallet and user messages and turns their successful answers into state on NFTServer.
 * Registration and creation store a wallet record; wallet login, email login and token refresh
 * replace the login record, and a wallet login also builds a wallet record when there is none.
 * These changes sit in onSuccess hooks handed to Call, apart from the caller's own callback.
 * Registration needs the most preparation: the device's country and standard UTC offset become
 * JSON, which is encrypted with the configured RSA key and sent as base64 text. If that fails, no
 * request is made and the failure goes through detail::FailLater.
 */
#include "chain/api/WalletApi.h"

#include <ctime>

#include "chain/api/NFTConfig.h"
#include "chain/api/NFTLog.h"
#include "chain/api/NFTUtility.h"
#include "engine/crypto/Rsa.h"

namespace NFT::API {

namespace {

using engine::HttpMethod;

constexpr Endpoint kRegister{"wallet:register", HttpMethod::Post, false};
constexpr Endpoint kCreate{"wallet:create", HttpMethod::Post, true};
constexpr Endpoint kLogin{"wallet:login", HttpMethod::Post, false};
constexpr Endpoint kRefreshToken{"wallet:refreshToken", HttpMethod::Post, true};
constexpr Endpoint kBalance{"wallet:balance", HttpMethod::Get, true};
constexpr Endpoint kExportKey{"wallet:exportKey", HttpMethod::Get, true};

constexpr Endpoint kEmailLogin{"user:emailLogin", HttpMethod::Post, false};
constexpr Endpoint kBindEmail{"user:bindEmail", HttpMethod::Post, true};
constexpr Endpoint kSendVerifyCode{"user:sendVerifyCode", HttpMethod::Get, true};
constexpr Endpoint kModifyName{"user:modifyName", HttpMethod::Post, true};
constexpr Endpoint kSetAvatar{"user:setAvatar", HttpMethod::Post, true};
constexpr Endpoint kAvatarList{"user:avatarList", HttpMethod::Get, true};
constexpr Endpoint kProfile{"user:profile", HttpMethod::Get, true};

// A successful registration (or creation) answer becomes the wallet record,
// stored exactly as received.
Hooks<WalletRegisterResult> StoreAsWalletRecord(const Endpoint& endpoint) {
  Hooks<WalletRegisterResult> hooks;
  // Captures the endpoint by value, because the hook runs after this function has returned.
  hooks.onSuccess = [endpoint](WalletRegisterResult& record, const std::string& text) {
    if (!record.data) {
      engine::Debug::LogError(Address(endpoint) + "\na successful answer without data was not stored");
      return;
    }
    NFTServer* server = NFTServer::Instance();
    // Memory is set first, so the wallet is usable in this run even if the write to the store
    // fails.
    server->SetWalletData(std::make_shared<WalletRegisterResult>(record));
    server->StoreWalletRecord(text);
  };
  return hooks;
}

}  // namespace

std::string Wallet::Wallet_Register_URL() { return Address(kRegister); }
std::string Wallet::Wallet_Create_URL() { return Address(kCreate); }
std::string Wallet::Wallet_Login_URL() { return Address(kLogin); }
std::string Wallet::Wallet_RefreshToken_URL() { return Address(kRefreshToken); }
std::string Wallet::Wallet_Balance_URL() { return Address(kBalance); }
std::string Wallet::Wallet_ExportKey_URL() { return Address(kExportKey); }

// 19800 gives 5 hours and 30 minutes, so "+05:30"; -12600 gives "-03:30" and 0 gives "+00:00".
// Seconds beyond a whole minute are dropped.
std::string Wallet::FormatUtcOffset(long seconds) {
  // Hours and minutes of the offset; a negative one keeps its sign.
  bool negative = seconds < 0;
  // The digits are taken from the magnitude, since division and remainder of a negative number
  // would give negative parts and wrong characters.
  long magnitude = negative ? -seconds : seconds;
  long hours = magnitude / 3600;
  long minutes = (magnitude % 3600) / 60;
  std::string text(negative ? "-" : "+");
  for (long part : {hours, minutes}) {
    // The sign alone is one character, so the colon is added before the minutes but not before the
    // hours.
    if (text.size() > 1) text.push_back(':');
    text.push_back(static_cast<char>('0' + part / 10 % 10));
    text.push_back(static_cast<char>('0' + part % 10));
  }
  return text;
}

long Wallet::StandardUtcOffsetSeconds() {
  // The zone's offsets in mid-January and mid-July of this year: the smaller
  // one is standard time. (glibc's `timezone` takes the zone's first rule as
  // standard, which is summer time in zones with winter "daylight saving",
  // such as Europe/Dublin.)
  tzset();
  std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  long smallest = 0;
  bool first = true;
  // Months count from 0, so these are January and July.
  for (int month : {0, 6}) {
    std::tm probe{};
    probe.tm_year = today.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 15;
    probe.tm_hour = 12;
    // timegm reads the probe as UTC; localtime_r then gives the offset in force in the local zone
    // at that moment.
    std::time_t at = timegm(&probe);
    std::tm local{};
    if (!localtime_r(&at, &local)) continue;
    // New York has -18000 in January and -14400 in July, so -18000 is kept. Without `first`, the
    // starting 0 would beat a zone east of UTC: Tokyo's 32400 would come out as 0.
    if (first || local.tm_gmtoff < smallest) smallest = local.tm_gmtoff;
    first = false;
  }
  // Remains 0, sent as "+00:00", if neither probe could be converted.
  return smallest;
}

User_Register_Data Wallet::RegisterPayload() {
  User_Register_Data d;
  d.countryCode = Utility::GetCountryCode();
  d.timezone = FormatUtcOffset(StandardUtcOffsetSeconds());
  return d;
}

// Gives none with `error` passed to whichever step failed: reading the key or encrypting.
std::optional<std::string> Wallet::EncryptRegisterPayload(const User_Register_Data& payload,
                                                          std::string_view rsaKeyXml, std::string* error) {
  auto key = engine::crypto::RsaPublicKey::FromXml(rsaKeyXml, error);
  if (!key) return std::nullopt;
  // PKCS #1 v1.5 takes at most the key length less 11 bytes, 245 for a 2048-bit key, so fields
  // added to the payload must keep the JSON within that limit. Its random padding makes the result
  // differ from call to call.
  auto cipher = key->EncryptPkcs1v15(engine::ToJsonText(payload), error);
  if (!cipher) return std::nullopt;
  // The cipher is raw bytes; base64 makes it text that can travel as a form field.
  return engine::crypto::Base64Encode(*cipher);
}

void Wallet::Wallet_Register(std::int32_t gid, Callback<WalletRegisterResult> callback, engine::Behaviour* mono) {
  std::string error;
  const std::string key = NFTConfig::Instance()->RSAKey();
  if (key.empty()) {
    engine::Debug::LogError(Address(kRegister) +
                            "\nnot sent: there is no registration key for this back end; start tolvan-run with "
                            "--backend-key FILE (what tolvan-backend --print-public-key prints)");
    // Adapts the typed callback to the text form used here: the text is ignored and the caller
    // receives a null record.
    detail::FailLater([callback](std::optional<std::string>) { if (callback) callback(nullptr); }, mono);
    return;
  }
  auto data = EncryptRegisterPayload(RegisterPayload(), key, &error);
  if (!data) {
    engine::Debug::LogError(Address(kRegister) + "\nnot sent: the registration key is unusable: " + error);
    detail::FailLater([callback](std::optional<std::string>) { if (callback) callback(nullptr); }, mono);
    return;
  }
  // `gid` travels beside the encrypted data, not inside it.
  Call<WalletRegisterResult>(kRegister, Fields{{"gid", std::to_string(gid)}, {"data", *data}}, std::move(callback),
                             mono, StoreAsWalletRecord(kRegister));
}

void Wallet::Wallet_Create(Callback<WalletRegisterResult> callback, engine::Behaviour* mono) {
  // Shares the registration hook, so a successful answer with data replaces the wallet record in
  // memory and in the store.
  Call<WalletRegisterResult>(kCreate, std::nullopt, std::move(callback), mono, StoreAsWalletRecord(kCreate));
}

void Wallet::Wallet_Login(std::string words, Callback<WalletLoginResult> callback, engine::Behaviour* mono) {
  Hooks<WalletLoginResult> hooks;
  // Copies the words into the hook; this must come before the Call below, which moves them into
  // the request.
  hooks.onSuccess = [words](WalletLoginResult& record, const std::string&) {
    if (!record.data) {
      engine::Debug::LogError(Address(kLogin) + "\na successful answer without data changed nothing");
      return;
    }
    NFTServer* server = NFTServer::Instance();
    // Set before the wallet check, so the session's login changes whether or not a wallet record
    // exists.
    server->SetLoginData(std::make_shared<EmailLoginData>(record.data->toLoginData()));
    // WalletData also looks in the store, so a record not yet loaded counts as existing. An
    // unreadable one gives null, and the import below then replaces it after WalletData has tried
    // to set its text aside.
    if (server->WalletData()) return;  // an existing wallet record stays as it is
    // Import by words: the wallet record is built from the answer and the
    // words that were sent.
    auto wallet = std::make_shared<WalletRegisterResult>();
    wallet->data = record.data->toWalletRegisterResultData(words);
    server->SetWalletData(wallet);
    // Written from the built record, not from the received text as in registration, because the
    // words come from the request.
    server->StoreWalletRecord(engine::ToJsonText(*wallet));
  };
  Call<WalletLoginResult>(kLogin, Fields{{"mnemonic", std::move(words)}}, std::move(callback), mono, std::move(hooks));
}

void Wallet::Wallet_RefreshToken(Callback<WalletRefreshTokenResult> callback, engine::Behaviour* mono) {
  Hooks<WalletRefreshTokenResult> hooks;
  hooks.onSuccess = [](WalletRefreshTokenResult& record, const std::string&) {
    // The login record is replaced as a whole; an answer without data leaves the current one in
    // place.
    if (record.data) NFTServer::Instance()->SetLoginData(std::make_shared<EmailLoginData>(record.data->toLoginData()));
  };
  Call<WalletRefreshTokenResult>(kRefreshToken, std::nullopt, std::move(callback), mono, std::move(hooks));
}

void Wallet::Wallet_Balance(Callback<WalletBlanceResult> callback, engine::Behaviour* mono) {
  Call<WalletBlanceResult>(kBalance, std::nullopt, std::move(callback), mono);
}

void Wallet::Wallet_ExportKey(Callback<WalletExportKeyResult> callback, engine::Behaviour* mono) {
  Call<WalletExportKeyResult>(kExportKey, std::nullopt, std::move(callback), mono);
}

std::string User::User_EmailLogin_URL() { return Address(kEmailLogin); }
std::string User::User_BindEmail_URL() { return Address(kBindEmail); }
std::string User::User_SendVerifyCode_URL() { return Address(kSendVerifyCode); }
std::string User::User_ModifyName_URL() { return Address(kModifyName); }
std::string User::User_SetAvatar_URL() { return Address(kSetAvatar); }
std::string User::User_AvatarList_URL() { return Address(kAvatarList); }
std::string User::User_Profile_URL() { return Address(kProfile); }

void User::User_EmailLogin(std::string email, std::string code, Callback<EmailLoginResult> callback,
                           engine::Behaviour* mono) {
  Hooks<EmailLoginResult> hooks;
  // Copies the address before it is moved into the fields below.
  hooks.onSuccess = [email](EmailLoginResult& record, const std::string&) {
    if (!record.data) return;
    // The address that was sent overwrites the one in the answer, and must do so before the record
    // is copied into the login state.
    record.data->email = email;
    NFTServer::Instance()->SetLoginData(std::make_shared<EmailLoginData>(*record.data));
    NFTLog::Instance()->LogLogin();
  };
  Call<EmailLoginResult>(kEmailLogin, Fields{{"email", std::move(email)}, {"code", std::move(code)}},
                         std::move(callback), mono, std::move(hooks));
}

void User::User_BindEmail(std::string email, std::string code, Callback<BindEmailResult> callback,
                          engine::Behaviour* mono) {
  // Passes no hook, so the kept login record, including its email, is not updated here.
  Call<BindEmailResult>(kBindEmail, Fields{{"email", std::move(email)}, {"code", std::move(code)}},
                        std::move(callback), mono);
}

void User::User_SendVerifyCode(std::string email, std::string type, Callback<SendVerifyCodeResult> callback,
                               engine::Behaviour* mono) {
  Call<SendVerifyCodeResult>(kSendVerifyCode, Fields{{"email", std::move(email)}, {"type", std::move(type)}},
                             std::move(callback), mono);
}

void User::User_ModifyName(std::string userName, Callback<ModifyNameResult> callback, engine::Behaviour* mono) {
  // Like the other profile operations below, it leaves the login state alone and hands the answer
  // to the callback.
  Call<ModifyNameResult>(kModifyName, Fields{{"name", std::move(userName)}}, std::move(callback), mono);
}

void User::User_SetAvatar(std::string avatarId, Callback<UserSetAvatarResult> callback, engine::Behaviour* mono) {
  Call<UserSetAvatarResult>(kSetAvatar, Fields{{"avatarId", std::move(avatarId)}}, std::move(callback), mono);
}

void User::User_AvatarList(Callback<UserAvatarListResult> callback, engine::Behaviour* mono) {
  Call<UserAvatarListResult>(kAvatarList, std::nullopt, std::move(callback), mono);
}

void User::User_Profile(Callback<UserProfileResult> callback, engine::Behaviour* mono) {
  Call<UserProfileResult>(kProfile, std::nullopt, std::move(callback), mono);
}

}  // namespace NFT::API
