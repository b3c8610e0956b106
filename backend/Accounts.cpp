/*
 * Creates users, login sessions and creatures through a StoreTransaction the caller supplies, and
 * turns a stored creature into the record the client reads. CreateWallet is the longest path: it
 * derives a key, inserts the user, adds a free creature through AddTolvan and ends in NewSession,
 * which reads the account back, so the user row must already exist. Times are milliseconds passed
 * in as now; stamina and health are worked out from stored times when asked for.
 */
#include "backend/Accounts.h"

#include <array>
#include <cstdio>

#include "backend/Bip39.h"
#include "backend/Crypto.h"
#include "backend/Images.h"
#include "backend/Rules.h"

namespace backend {

namespace {

// RandomBelow(8) gives 0 to 7, so a layer value of 5 is written as "05" and the first digit of
// each pair is 0.
std::string AvatarCode() {
  // 13 layer values of 0..7, two hexadecimal digits each (26 digits).
  std::string code;
  for (int i = 0; i < 13; ++i) {
    // Two digits and the terminating zero.
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(RandomBelow(8)));
    code += buf;
  }
  return code;
}

}  // namespace

WalletLoginData NewSession(StoreTransaction& t, std::int64_t userId, std::int64_t now) {
  std::string token = HexEncode(RandomBytes(32));
  // The store receives just the SHA-256 of the token; the token itself leaves in the returned
  // record and cannot be read back from the session row.
  t.InsertSession(Sha256Hex(token), userId, now, now + rules::kTokenLifetimeSeconds * 1000);
  auto account = t.Account(userId);
  if (!account) throw std::runtime_error("user vanished");
  WalletLoginData d;
  d.loginTime = now;
  // Half the lifetime, in milliseconds, while expiresIn below stays in seconds.
  d.refreshTime = now + rules::kTokenLifetimeSeconds * 1000 / 2;
  d.expiresIn = rules::kTokenLifetimeSeconds;
  d.walletAddress = account->address;
  d.token = token;
  d.userId = userId;
  d.userName = account->name;
  d.email = account->email.value_or("");
  return d;
}

WalletRegisterResultData CreateWallet(StoreTransaction& t, Keys& keys, Log& log, std::int64_t gid,
                                      const std::string& country, const std::string& timezone, std::int64_t now) {
  std::string words;
  std::optional<WalletKey> derived;
  while (!derived) {  // a derivation step is invalid with probability below 2^-127
    words = Bip39Mnemonic(RandomBytes(16));
    derived = WalletKeyFromMnemonic(words);
  }
  WalletKey key = *derived;
  NewUser user;
  user.address = key.address;
  user.mnemonicHash = Sha256Hex("tolvan-mnemonic:" + words);
  // Sealed under the master key, so keys.master is needed to get the private key back.
  user.sealedKey = AesGcmSeal(keys.master, key.privateKey, key.address);
  user.gid = gid;
  user.country = country;
  user.timezone = timezone;
  user.createdAt = now;
  std::int64_t userId = t.InsertUser(user);
  // The default name contains the record id, so it can be set only after InsertUser has returned
  // one.
  t.SetName(userId, "Runner" + std::to_string(userId));
  t.OpenAccounts(userId, now);
  t.SetUsingTolvan(userId, AddTolvan(t, userId, false, now));
  WalletRegisterResultData wallet = NewSession(t, userId, now).toWalletRegisterResultData(words);
  log.Info("wallet created: user " + std::to_string(userId) + " address " + key.address);
  return wallet;
}

std::int64_t AddTolvan(StoreTransaction& store, std::int64_t userId, bool advanced, std::int64_t now) {
  Tolvan t;
  t.level = 1;
  t.category = 1;
  t.createTime = now;
  t.healthStart = now;
  t.avatar = AvatarCode();
  if (!advanced) {
    t.name = "Tolvan Sprout";
    t.quality = 0;
    t.type = 0;
    t.image = "tolvan_free.png";
    t.description = "Your first Tolvan, a gift for joining.";
    t.effMin = 3;
    t.effMax = 8;
    t.health = 30;
    t.staminaMax = 10;
  } else {
    // Quality runs from 1 to 6, which gives an efficiency range of 6 to 12 at the lowest and 11 to
    // 22 at the highest.
    t.quality = 1 + RandomBelow(6);
    t.type = 1;
    t.image = "tolvan_" + std::to_string(1 + RandomBelow(kAdvancedPictureCount)) + ".png";
    t.description = "An advanced Tolvan.";
    t.effMin = 5 + t.quality;
    t.effMax = 10 + 2 * t.quality;
    t.health = 60;
    t.staminaMax = 20;
    t.mintTime = now;
    std::array<std::uint8_t, 20> raw{};
    Bytes r = RandomBytes(20);
    // Both sides hold 20 bytes; asking for more random bytes would write past raw.
    std::copy(r.begin(), r.end(), raw.begin());
    t.tokenAddress = ChecksumAddress(raw);
  }
  // Set after the branches because each one picks its own staminaMax.
  t.staminaLeft = t.staminaMax;
  t.staminaDay = now / rules::kDayMs;
  std::int64_t id = store.InsertTolvan(userId, t);
  // The collectible number and token id of an advanced creature are its record id.
  if (advanced) store.SetTolvanIdentity(id, "Tolvan #" + std::to_string(id));
  return id;
}

NFTSData TolvanRecord(const Tolvan& t) {
  NFTSData d;
  d.id = t.id;
  d.name = t.name;
  d.level = t.level;
  d.quality = t.quality;
  d.category = t.category;
  d.type = t.type;
  d.image = t.image;
  d.description = t.description;
  d.balance = t.balance;
  d.nftId = static_cast<std::int32_t>(t.nftId);
  d.tokenAddress = t.tokenAddress;
  d.mintTime = t.mintTime;
  // Type 0 is the free creature and has an empty personalized text; the others carry JSON as a
  // string inside the record.
  if (t.type != 0) {
    TolvansPersonalized p;
    p.avatar = t.image;
    p.tokenId = t.tokenId;
    d.personalized = engine::ToJsonText(p);
  } else {
    d.personalized = "";
  }
  TolvansProperties props;
  props.efficiency = std::vector<std::int64_t>{t.effMin, t.effMax};
  props.health = t.health;
  // This is the daily maximum; what remains today comes from StaminaLeft.
  props.stamina = t.staminaMax;
  props.healthStart = t.healthStart;
  d.properties = engine::ToJsonText(props);
  d.createTime = t.createTime;
  d.avatar = t.avatar;
  return d;
}

// The stored remainder counts only for the day in staminaDay. On another day the maximum is
// returned, so nothing has to reset the rows at midnight.
std::int64_t StaminaLeft(const Tolvan& t, std::int64_t now) {
  return t.staminaDay == now / rules::kDayMs ? t.staminaLeft : t.staminaMax;
}

// With health 30 the creature is used up at exactly 30 days after healthStart, not a moment later.
bool HealthUsedUp(const Tolvan& t, std::int64_t now) { return now - t.healthStart >= t.health * rules::kDayMs; }

}  // namespace backend
