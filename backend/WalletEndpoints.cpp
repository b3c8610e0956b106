// "wallet:*": registration, login by mnemonic words, tokens, wallet balances, key export.
#include <algorithm>
#include <regex>

#include "backend/Accounts.h"
#include "backend/Amount.h"
#include "backend/Crypto.h"
#include "backend/Endpoints.h"
#include "backend/Rules.h"
#include "protocol/WalletRecords.h"

namespace backend::endpoints {

// Turns wallet requests into store transactions: registering or creating a wallet, opening a
// session from mnemonic words or an existing token, listing balances and exporting the private
// key. Registration unpacks its data in layers, Base64, then RSA, then JSON, and refuses at the
// first layer that fails, before the store is touched. Input the caller can correct gets a refusal
// with a code, while missing accounts or keys that cannot be opened throw.
Json WalletRegister(Context& ctx) {
  std::int64_t gid = ctx.IntField("gid", INT32_MIN, INT32_MAX);
  const std::string& data = ctx.Field("data");
  auto cipher = Base64Decode(data);
  if (!cipher) return Refuse("WL001", "The registration data is not valid Base64");
  auto plain = ctx.keys().rsa.DecryptPkcs1(*cipher);
  if (!plain) return Refuse("WL001", "The registration data cannot be decrypted with this server's key");
  // Read by hand, not through User_Register_Data: a key of the wrong type is refused rather
  // than kept at its default.
  Json payload = Json::parse(plain->begin(), plain->end(), nullptr, false);
  // An empty country code passes; the limit is 16 letters, digits, underscores or hyphens.
  static const std::regex country(R"(^[A-Za-z0-9_\-]{0,16}$)");
  // The sign is required and hours run from 00 to 14: "+05:30" passes, while "5:30" and "+15:00"
  // do not.
  static const std::regex timezone(R"(^[+\-](0[0-9]|1[0-4]):[0-5][0-9]$)");
  // Parsing was told not to throw, so malformed JSON arrives here as a value that is not an
  // object. The order matters: each key is known to exist before it is indexed, and to be a string
  // before it is read as one.
  if (!payload.is_object() || !payload.contains("countryCode") || !payload.contains("timezone") ||
      !payload["countryCode"].is_string() || !payload["timezone"].is_string() ||
      !std::regex_match(payload["countryCode"].get<std::string>(), country) ||
      !std::regex_match(payload["timezone"].get<std::string>(), timezone)) {
    return Refuse("WL002", "The registration payload must be {\"countryCode\":..,\"timezone\":\"+hh:mm\"}");
  }
  std::string cc = payload["countryCode"].get<std::string>();
  std::string tz = payload["timezone"].get<std::string>();
  return ctx.store().Write([&](StoreTransaction& t) {
    return Ok<WalletRegisterResult>(CreateWallet(t, ctx.keys(), ctx.log(), gid, cc, tz, ctx.now));
  });
}

Json WalletCreate(Context& ctx) {
  return ctx.store().Write([&](StoreTransaction& t) {
    // Takes gid, country and time zone from the stored account, so this request needs no encrypted
    // payload.
    auto account = t.Account(ctx.userId);
    if (!account) throw std::runtime_error("user vanished");
    return Ok<WalletRegisterResult>(
        CreateWallet(t, ctx.keys(), ctx.log(), account->gid, account->country, account->timezone, ctx.now));
  });
}

Json WalletLogin(Context& ctx) {
  const std::string& words = ctx.Field("mnemonic");  // exactly as sent: no trimming
  // The lookup goes by hash, not by the words. The prefix is part of the hashed text, so changing
  // it would stop stored hashes from matching.
  std::string hash = Sha256Hex("tolvan-mnemonic:" + words);
  return ctx.store().Write([&](StoreTransaction& t) {
    auto userId = t.UserByMnemonicHash(hash);
    if (!userId) return Refuse("WL003", "These mnemonic words do not belong to any wallet");
    return Ok<WalletLoginResult>(NewSession(t, *userId, ctx.now));
  });
}

Json WalletRefreshToken(Context& ctx) {
  return ctx.store().Write([&](StoreTransaction& t) {
    // The old session goes and the new one is made in the same transaction. The caller must switch
    // to the returned token.
    t.DeleteSession(ctx.tokenHash);
    return Ok<WalletRefreshTokenResult>(NewSession(t, ctx.userId, ctx.now));
  });
}

Json WalletBalance(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    std::vector<WalletBlanceData> list;
    for (const auto& row : t.WalletBalances(ctx.userId)) {
      // Only the icon's file name uses lower case: asset "ABC" keeps its spelling in the reply but
      // points to "icon_abc.png".
      std::string lower = row.asset;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      WalletBlanceData d;
      d.asset = row.asset;
      d.balance = FormatAmount(row.amount);
      d.updateTime = row.updateTime;
      d.icon = ctx.req.imageBase + "/props/icon_" + lower + ".png";
      d.toUsd = UsdValue(row.asset, row.amount);
      list.push_back(std::move(d));
    }
    return Ok<WalletBlanceResult>(std::move(list));
  });
}

Json WalletExportKey(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    auto sealed = t.Key(ctx.userId);
    if (!sealed) throw std::runtime_error("user vanished");
    // The address stored beside the sealed key is an input to opening it, so the two must be kept
    // together as one pair.
    auto key = AesGcmOpen(ctx.keys().master, sealed->sealed, sealed->address);
    if (!key) throw std::runtime_error("a private key cannot be decrypted with the master key");
    ctx.log().Info("private key exported for user " + std::to_string(ctx.userId));
    return Ok<WalletExportKeyResult>(HexEncode(*key));
  });
}

}  // namespace backend::endpoints
