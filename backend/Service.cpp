#include "backend/Service.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "backend/Amount.h"
#include "backend/Bip39.h"
#include "backend/Images.h"

namespace backend {

using Json = nlohmann::ordered_json;

namespace {

// An answer other than a business result: HTTP 400, 401, 500 ... (thrown by handlers).
struct HttpError {
  int status;
  std::string code;
  std::string msg;
};

HttpError BadRequest(const std::string& msg) { return HttpError{400, "BAD_REQUEST", msg}; }

Json Record(const std::string& code, Json data, const std::string& msg, bool success) {
  Json j;
  j["code"] = code;
  j["data"] = std::move(data);
  j["msg"] = msg;
  j["success"] = success;
  return j;
}

Json Ok(Json data) { return Record("0", std::move(data), "success", true); }
Json Refuse(const std::string& code, const std::string& msg, Json data = nullptr) {
  return Record(code, std::move(data), msg, false);
}

std::int64_t RandomBelow(std::int64_t bound) {
  // Uniform in [0, bound) by rejection.
  const std::uint64_t b = static_cast<std::uint64_t>(bound);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % b;
  for (;;) {
    Bytes r = RandomBytes(8);
    std::uint64_t v = 0;
    for (auto byte : r) v = (v << 8) | byte;
    if (v < limit) return static_cast<std::int64_t>(v % b);
  }
}

std::string RandomId(const char* prefix) { return prefix + HexEncode(RandomBytes(8)); }

// A decimal integer: an optional '-' and 1 to 19 digits, nothing else, within [min, max].
std::optional<std::int64_t> ParseInt(const std::string& text, std::int64_t min, std::int64_t max) {
  if (text.empty() || text.size() > 20 || text[0] == '+') return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;  // out of range or not a number
  if (v < min || v > max) return std::nullopt;
  return v;
}

// Unicode White_Space characters other than ASCII ones.
bool UnicodeSpace(std::uint32_t cp) {
  return cp == 0x85 || cp == 0xa0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Valid UTF-8 without control characters (C0, DEL and C1); counts the code points and tells
// whether all of them are white space.
bool ValidUtf8(const std::string& s, std::size_t* codePoints, bool* blank = nullptr) {
  std::size_t count = 0;
  bool allSpace = true;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
        (cp >= 0xd800 && cp <= 0xdfff))
      return false;
    if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp <= 0x9f)) return false;  // control characters
    if (cp != ' ' && !UnicodeSpace(cp)) allSpace = false;
    i += static_cast<std::size_t>(len);
    ++count;
  }
  if (codePoints) *codePoints = count;
  if (blank) *blank = allSpace;
  return true;
}

bool ValidEmail(const std::string& e) {
  static const std::regex pattern(R"(^[A-Za-z0-9._%+\-]{1,64}@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+$)");
  return e.size() <= 254 && std::regex_match(e, pattern);
}

std::string MaskEmail(const std::string& e) {
  auto at = e.find('@');
  if (at == std::string::npos || at == 0) return "***";
  return e.substr(0, 1) + "***" + e.substr(at);
}

// ---- fixed catalogue data ---------------------------------------------------------------

struct Product {
  const char* id;
  const char* name;
  const char* image;
  const char* sku;
  std::int64_t price;  // units of QVT
  std::int64_t coolDownHours;
  bool stamina;  // true: restores stamina, false: restores health
};

const Product kProducts[] = {
    {"1001", "Potion Of Stamina", "potion_stamina.png", "POTION_STAMINA", 50 * kUnitsPerWhole, 4, true},
    {"1002", "Potion Of Health", "potion_health.png", "POTION_HEALTH", 200 * kUnitsPerWhole, 24, false},
};

const std::int64_t kCheckInRewards[rules::kCheckInDays] = {10, 20, 30, 40, 50, 60, 100};  // whole QVT

struct Tolvan {
  std::int64_t id = 0;
  std::string name;
  std::int64_t level = 0, quality = 0, category = 0, type = 0;
  std::string image, description;
  std::int64_t balance = 0, nftId = 0;
  std::optional<std::string> tokenAddress;
  std::int64_t tokenId = 0, mintTime = 0, effMin = 0, effMax = 0, health = 0, healthStart = 0, staminaMax = 0,
               staminaLeft = 0, staminaDay = 0;
  std::string avatar;
  std::int64_t createTime = 0;

  std::string ID() const { return tokenAddress ? *tokenAddress : std::to_string(id); }
  std::int64_t Stamina(std::int64_t now) const { return staminaDay == now / rules::kDayMs ? staminaLeft : staminaMax; }
  bool HealthUsedUp(std::int64_t now) const { return now - healthStart >= health * rules::kDayMs; }
};

const char* kTolvanColumns =
    "id, name, level, quality, category, type, image, description, balance, nft_id, token_address, token_id, "
    "mint_time, eff_min, eff_max, health, health_start, stamina_max, stamina_left, stamina_day, avatar, create_time";

Tolvan ReadTolvan(const Stmt& s) {
  Tolvan t;
  t.id = s.Int(0);
  t.name = s.Text(1);
  t.level = s.Int(2);
  t.quality = s.Int(3);
  t.category = s.Int(4);
  t.type = s.Int(5);
  t.image = s.Text(6);
  t.description = s.Text(7);
  t.balance = s.Int(8);
  t.nftId = s.Int(9);
  t.tokenAddress = s.OptText(10);
  t.tokenId = s.Int(11);
  t.mintTime = s.Int(12);
  t.effMin = s.Int(13);
  t.effMax = s.Int(14);
  t.health = s.Int(15);
  t.healthStart = s.Int(16);
  t.staminaMax = s.Int(17);
  t.staminaLeft = s.Int(18);
  t.staminaDay = s.Int(19);
  t.avatar = s.Text(20);
  t.createTime = s.Int(21);
  return t;
}

Json TolvanJson(const Tolvan& t) {
  Json j;
  j["id"] = t.id;
  j["name"] = t.name;
  j["level"] = t.level;
  j["quality"] = t.quality;
  j["category"] = t.category;
  j["type"] = t.type;
  j["image"] = t.image;
  j["description"] = t.description;
  j["balance"] = t.balance;
  j["nftId"] = t.nftId;
  if (t.tokenAddress) j["tokenAddress"] = *t.tokenAddress;
  j["mintTime"] = t.mintTime;
  if (t.type != 0) {
    Json p;
    p["avatar"] = t.image;
    p["tokenId"] = t.tokenId;
    j["personalized"] = p.dump();
  } else {
    j["personalized"] = "";
  }
  Json props;
  props["efficiency"] = Json::array({t.effMin, t.effMax});
  props["health"] = t.health;
  props["stamina"] = t.staminaMax;
  props["healthStart"] = t.healthStart;
  j["properties"] = props.dump();
  j["createTime"] = t.createTime;
  j["avatar"] = t.avatar;
  return j;
}

std::string AvatarCode() {
  // 13 layer values of 0..7, two hexadecimal digits each (26 digits).
  std::string code;
  for (int i = 0; i < 13; ++i) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(RandomBelow(8)));
    code += buf;
  }
  return code;
}

std::int64_t InsertTolvan(Connection& c, std::int64_t userId, bool advanced, std::int64_t now) {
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
    std::copy(r.begin(), r.end(), raw.begin());
    t.tokenAddress = ChecksumAddress(raw);
  }
  t.staminaLeft = t.staminaMax;
  t.staminaDay = now / rules::kDayMs;
  Stmt s = c.Prepare(
      "INSERT INTO tolvans(user_id, name, level, quality, category, type, image, description, balance, nft_id, "
      "token_address, token_id, mint_time, eff_min, eff_max, health, health_start, stamina_max, stamina_left, "
      "stamina_day, avatar, create_time) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  s.Bind(1, userId).Bind(2, t.name).Bind(3, t.level).Bind(4, t.quality).Bind(5, t.category).Bind(6, t.type);
  s.Bind(7, t.image).Bind(8, t.description).Bind(9, t.balance).Bind(10, std::int64_t{0}).Bind(11, t.tokenAddress);
  s.Bind(12, std::int64_t{0}).Bind(13, t.mintTime).Bind(14, t.effMin).Bind(15, t.effMax).Bind(16, t.health);
  s.Bind(17, t.healthStart).Bind(18, t.staminaMax).Bind(19, t.staminaLeft).Bind(20, t.staminaDay);
  s.Bind(21, t.avatar).Bind(22, t.createTime);
  s.Run();
  std::int64_t id = c.LastInsertId();
  if (advanced) {
    // The collectible number and token id of an advanced creature are its record id.
    Stmt u = c.Prepare("UPDATE tolvans SET nft_id = ?1, token_id = ?1, name = ?2 WHERE id = ?1");
    u.Bind(1, id).Bind(2, "Tolvan #" + std::to_string(id)).Run();
  }
  return id;
}

std::optional<Tolvan> TolvanInUse(Connection& c, std::int64_t userId) {
  static const std::string sql = std::string("SELECT ") + kTolvanColumns +
                                 " FROM tolvans WHERE id = (SELECT using_tolvan FROM users WHERE id = ?) AND user_id = ?";
  Stmt s = c.Prepare(sql.c_str());
  s.Bind(1, userId).Bind(2, userId);
  if (!s.Step()) return std::nullopt;
  return ReadTolvan(s);
}

// Spending account: adds `delta` (may be negative) and writes a ledger line. The CHECK
// constraint on balances is the last guard: callers check the balance first.
void AddSpending(Connection& c, std::int64_t userId, const std::string& asset, std::int64_t delta,
                 const std::string& kind, const std::string& ref, std::int64_t now) {
  c.Prepare("INSERT INTO balances(user_id, asset, free, freeze) VALUES(?, ?, 0, 0) ON CONFLICT DO NOTHING")
      .Bind(1, userId)
      .Bind(2, asset)
      .Run();
  c.Prepare("UPDATE balances SET free = free + ? WHERE user_id = ? AND asset = ?")
      .Bind(1, delta)
      .Bind(2, userId)
      .Bind(3, asset)
      .Run();
  c.Prepare("INSERT INTO ledger(user_id, account, asset, delta, kind, ref, time) VALUES(?, 'spending', ?, ?, ?, ?, ?)")
      .Bind(1, userId)
      .Bind(2, asset)
      .Bind(3, delta)
      .Bind(4, kind)
      .Bind(5, ref)
      .Bind(6, now)
      .Run();
}

void AddWallet(Connection& c, std::int64_t userId, const std::string& asset, std::int64_t delta,
               const std::string& kind, const std::string& ref, std::int64_t now) {
  c.Prepare(
       "INSERT INTO wallet_balances(user_id, asset, amount, update_time) VALUES(?1, ?2, ?3, ?4) "
       "ON CONFLICT(user_id, asset) DO UPDATE SET amount = amount + ?3, update_time = ?4")
      .Bind(1, userId)
      .Bind(2, asset)
      .Bind(3, delta)
      .Bind(4, now)
      .Run();
  c.Prepare("INSERT INTO ledger(user_id, account, asset, delta, kind, ref, time) VALUES(?, 'wallet', ?, ?, ?, ?, ?)")
      .Bind(1, userId)
      .Bind(2, asset)
      .Bind(3, delta)
      .Bind(4, kind)
      .Bind(5, ref)
      .Bind(6, now)
      .Run();
}

std::pair<std::int64_t, std::int64_t> SpendingBalance(Connection& c, std::int64_t userId, const std::string& asset) {
  Stmt s = c.Prepare("SELECT free, freeze FROM balances WHERE user_id = ? AND asset = ?");
  s.Bind(1, userId).Bind(2, asset);
  if (!s.Step()) return {0, 0};
  return {s.Int(0), s.Int(1)};
}

std::string UsdValue(const std::string& asset, std::int64_t units) {
  if (asset == "QVT") return FormatAmount(units / rules::kExchangeDivisor);
  return FormatAmount(units);
}

}  // namespace

// ---- keys -----------------------------------------------------------------------------

bool Keys::LoadOrCreate(const std::filesystem::path& dataDir, Log& log, std::string* error) {
  const auto pemPath = dataDir / "rsa_private.pem";
  const auto masterPath = dataDir / "master.key";
  if (auto pem = ReadFile(pemPath)) {
    if (!rsa.LoadPrivatePem(*pem, error)) return false;
  } else {
    if (!rsa.Generate(2048, error)) return false;
    if (!WriteSecretFile(pemPath, rsa.PrivatePem(), error)) return false;
    log.Info("created a new RSA key pair in the data folder");
  }
  if (auto hex = ReadFile(masterPath)) {
    std::string text = *hex;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    auto bytes = HexDecode(text);
    if (!bytes || bytes->size() != 32) {
      if (error) *error = "master.key must hold 64 hexadecimal digits";
      return false;
    }
    master = *bytes;
  } else {
    master = RandomBytes(32);
    if (!WriteSecretFile(masterPath, HexEncode(master) + "\n", error)) return false;
    log.Info("created a new master key in the data folder");
  }
  ::chmod(pemPath.c_str(), 0600);
  ::chmod(masterPath.c_str(), 0600);
  publicXml = rsa.PublicKeyXml();
  return true;
}

// ---- request context and handlers ------------------------------------------------------

struct Service::Context {
  const ApiRequest& req;
  std::int64_t now;
  std::int64_t userId = 0;
  std::string tokenHash;

  const std::string* Find(const char* name) const {
    auto it = req.params.find(name);
    return it == req.params.end() ? nullptr : &it->second;
  }
  const std::string& Field(const char* name) const {
    const std::string* v = Find(name);
    if (!v) throw BadRequest(std::string("missing field \"") + name + "\"");
    return *v;
  }
  std::int64_t IntField(const char* name, std::int64_t min, std::int64_t max) const {
    auto v = ParseInt(Field(name), min, max);
    if (!v) throw BadRequest(std::string("field \"") + name + "\" must be an integer");
    return *v;
  }
};

struct Handlers {
  using Ctx = Service::Context;
  Service& s;

  Database& db() { return s.db_; }

  // Creates a session and returns the login record (WalletLoginData / EmailLoginData fields).
  Json NewSession(Connection& c, std::int64_t userId, std::int64_t now) {
    std::string token = HexEncode(RandomBytes(32));
    c.Prepare("INSERT INTO sessions(token_hash, user_id, created_at, expires_at) VALUES(?, ?, ?, ?)")
        .Bind(1, Sha256Hex(token))
        .Bind(2, userId)
        .Bind(3, now)
        .Bind(4, now + rules::kTokenLifetimeSeconds * 1000)
        .Run();
    Stmt u = c.Prepare("SELECT address, name, email FROM users WHERE id = ?");
    u.Bind(1, userId);
    if (!u.Step()) throw DbError("user vanished");
    Json j;
    j["loginTime"] = now;
    j["refreshTime"] = now + rules::kTokenLifetimeSeconds * 1000 / 2;
    j["expiresIn"] = rules::kTokenLifetimeSeconds;
    j["walletAddress"] = u.Text(0);
    j["token"] = token;
    j["userId"] = userId;
    j["userName"] = u.Text(1);
    j["email"] = u.OptText(2).value_or("");
    return j;
  }

  // A new wallet with its account, free creature and session; returns WalletRegisterResultData.
  Json CreateWallet(Connection& c, std::int64_t gid, const std::string& country, const std::string& timezone,
                    std::int64_t now) {
    std::string words;
    std::optional<WalletKey> derived;
    while (!derived) {  // a derivation step is invalid with probability below 2^-127
      words = Bip39Mnemonic(RandomBytes(16));
      derived = WalletKeyFromMnemonic(words);
    }
    WalletKey key = *derived;
    Bytes sealed = AesGcmSeal(s.keys_.master, key.privateKey, key.address);
    c.Prepare(
         "INSERT INTO users(address, mnemonic_hash, private_key, gid, country, timezone, name, avatar, created_at) "
         "VALUES(?, ?, ?, ?, ?, ?, '', 'avatar_1.png', ?)")
        .Bind(1, key.address)
        .Bind(2, Sha256Hex("tolvan-mnemonic:" + words))
        .BindBlob(3, sealed)
        .Bind(4, gid)
        .Bind(5, country)
        .Bind(6, timezone)
        .Bind(7, now)
        .Run();
    std::int64_t userId = c.LastInsertId();
    c.Prepare("UPDATE users SET name = ? WHERE id = ?").Bind(1, "Runner" + std::to_string(userId)).Bind(2, userId).Run();
    for (const char* asset : {"QVT", "USDC"}) {
      c.Prepare("INSERT INTO balances(user_id, asset, free, freeze) VALUES(?, ?, 0, 0)").Bind(1, userId).Bind(2, asset).Run();
    }
    c.Prepare("INSERT INTO wallet_balances(user_id, asset, amount, update_time) VALUES(?, 'USDC', 0, ?)")
        .Bind(1, userId)
        .Bind(2, now)
        .Run();
    std::int64_t tolvan = InsertTolvan(c, userId, false, now);
    c.Prepare("UPDATE users SET using_tolvan = ? WHERE id = ?").Bind(1, tolvan).Bind(2, userId).Run();
    Json login = NewSession(c, userId, now);
    Json j;
    j["loginTime"] = login["loginTime"];
    j["refreshTime"] = login["refreshTime"];
    j["expiresIn"] = login["expiresIn"];
    j["walletAddress"] = login["walletAddress"];
    j["token"] = login["token"];
    j["userId"] = userId;
    j["userName"] = login["userName"];
    j["words"] = words;
    s.log_.Info("wallet created: user " + std::to_string(userId) + " address " + key.address);
    return j;
  }

  // ---- wallet ----

  Json WalletRegister(Ctx& ctx) {
    std::int64_t gid = ctx.IntField("gid", INT32_MIN, INT32_MAX);
    const std::string& data = ctx.Field("data");
    auto cipher = Base64Decode(data);
    if (!cipher) return Refuse("WL001", "The registration data is not valid Base64");
    auto plain = s.keys_.rsa.DecryptPkcs1(*cipher);
    if (!plain) return Refuse("WL001", "The registration data cannot be decrypted with this server's key");
    Json payload = Json::parse(plain->begin(), plain->end(), nullptr, false);
    static const std::regex country(R"(^[A-Za-z0-9_\-]{0,16}$)");
    static const std::regex timezone(R"(^[+\-](0[0-9]|1[0-4]):[0-5][0-9]$)");
    if (!payload.is_object() || !payload.contains("countryCode") || !payload.contains("timezone") ||
        !payload["countryCode"].is_string() || !payload["timezone"].is_string() ||
        !std::regex_match(payload["countryCode"].get<std::string>(), country) ||
        !std::regex_match(payload["timezone"].get<std::string>(), timezone)) {
      return Refuse("WL002", "The registration payload must be {\"countryCode\":..,\"timezone\":\"+hh:mm\"}");
    }
    std::string cc = payload["countryCode"].get<std::string>();
    std::string tz = payload["timezone"].get<std::string>();
    return db().Write([&](Connection& c) { return Ok(CreateWallet(c, gid, cc, tz, ctx.now)); });
  }

  Json WalletCreate(Ctx& ctx) {
    return db().Write([&](Connection& c) {
      Stmt u = c.Prepare("SELECT gid, country, timezone FROM users WHERE id = ?");
      u.Bind(1, ctx.userId);
      if (!u.Step()) throw DbError("user vanished");
      std::int64_t gid = u.Int(0);
      std::string country = u.Text(1), tz = u.Text(2);
      return Ok(CreateWallet(c, gid, country, tz, ctx.now));
    });
  }

  Json WalletLogin(Ctx& ctx) {
    const std::string& words = ctx.Field("mnemonic");  // exactly as sent: no trimming
    std::string hash = Sha256Hex("tolvan-mnemonic:" + words);
    return db().Write([&](Connection& c) {
      Stmt u = c.Prepare("SELECT id FROM users WHERE mnemonic_hash = ?");
      u.Bind(1, hash);
      if (!u.Step()) return Refuse("WL003", "These mnemonic words do not belong to any wallet");
      std::int64_t userId = u.Int(0);
      return Ok(NewSession(c, userId, ctx.now));
    });
  }

  Json WalletRefreshToken(Ctx& ctx) {
    return db().Write([&](Connection& c) {
      c.Prepare("DELETE FROM sessions WHERE token_hash = ?").Bind(1, ctx.tokenHash).Run();
      return Ok(NewSession(c, ctx.userId, ctx.now));
    });
  }

  Json WalletBalance(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      Json list = Json::array();
      Stmt w = c.Prepare("SELECT asset, amount, update_time FROM wallet_balances WHERE user_id = ? ORDER BY asset");
      w.Bind(1, ctx.userId);
      while (w.Step()) {
        std::string asset = w.Text(0);
        Json j;
        j["asset"] = asset;
        j["balance"] = FormatAmount(w.Int(1));
        j["updateTime"] = w.Int(2);
        std::string lower = asset;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        j["icon"] = ctx.req.imageBase + "/props/icon_" + lower + ".png";
        j["toUsd"] = UsdValue(asset, w.Int(1));
        list.push_back(j);
      }
      return Ok(list);
    });
  }

  Json WalletExportKey(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      Stmt u = c.Prepare("SELECT address, private_key FROM users WHERE id = ?");
      u.Bind(1, ctx.userId);
      if (!u.Step()) throw DbError("user vanished");
      auto key = AesGcmOpen(s.keys_.master, u.Blob(1), u.Text(0));
      if (!key) throw DbError("a private key cannot be decrypted with the master key");
      s.log_.Info("private key exported for user " + std::to_string(ctx.userId));
      return Ok(HexEncode(*key));
    });
  }

  // ---- user ----

  Json UserEmailLogin(Ctx& ctx) {
    const std::string& email = ctx.Field("email");
    const std::string& code = ctx.Field("code");
    return db().Write([&](Connection& c) -> Json {
      Stmt u = c.Prepare("SELECT id FROM users WHERE email = ?");
      u.Bind(1, email);
      if (!u.Step()) return Refuse("US009", "Email or verification code does not exist");
      std::int64_t userId = u.Int(0);
      if (!UseCode(c, userId, email, "EmailLogin", code, ctx.now)) {
        return Refuse("US009", "Email or verification code does not exist");
      }
      return Ok(NewSession(c, userId, ctx.now));
    });
  }

  // Checks `code` against the latest live code; counts failed attempts. True when it matched
  // (the code is then used up).
  bool UseCode(Connection& c, std::int64_t userId, const std::string& email, const char* type,
               const std::string& code, std::int64_t now) {
    Stmt q = c.Prepare(
        "SELECT id, code FROM verify_codes WHERE user_id = ? AND email = ? AND type = ? AND used = 0 "
        "AND expires_at > ? ORDER BY id DESC LIMIT 1");
    q.Bind(1, userId).Bind(2, email).Bind(3, type).Bind(4, now);
    if (!q.Step()) return false;
    std::int64_t id = q.Int(0);
    bool match = q.Text(1) == code;
    if (match) {
      c.Prepare("UPDATE verify_codes SET used = 1 WHERE id = ?").Bind(1, id).Run();
    } else {
      c.Prepare(
           "UPDATE verify_codes SET attempts = attempts + 1, used = CASE WHEN attempts + 1 >= ? THEN 1 ELSE 0 END "
           "WHERE id = ?")
          .Bind(1, rules::kCodeMaxAttempts)
          .Bind(2, id)
          .Run();
    }
    return match;
  }

  Json UserBindEmail(Ctx& ctx) {
    const std::string& email = ctx.Field("email");
    const std::string& code = ctx.Field("code");
    return db().Write([&](Connection& c) -> Json {
      Stmt u = c.Prepare("SELECT email FROM users WHERE id = ?");
      u.Bind(1, ctx.userId);
      if (!u.Step()) throw DbError("user vanished");
      if (!u.IsNull(0)) return Refuse("US003", "This account already has a bound email");
      if (!UseCode(c, ctx.userId, email, "BindEmail", code, ctx.now)) {
        return Refuse("US006", "Email or verification code does not exist");
      }
      Stmt taken = c.Prepare("SELECT 1 FROM users WHERE email = ?");
      taken.Bind(1, email);
      if (taken.Step()) return Refuse("US002", "This email is bound to another account");
      c.Prepare("UPDATE users SET email = ? WHERE id = ?").Bind(1, email).Bind(2, ctx.userId).Run();
      return Ok(1);
    });
  }

  Json UserSendVerifyCode(Ctx& ctx) {
    const std::string& email = ctx.Field("email");
    const std::string& type = ctx.Field("type");
    if (type != "BindEmail" && type != "EmailLogin") {
      return Refuse("US004", "Unknown verification code type (BindEmail or EmailLogin)");
    }
    if (!ValidEmail(email)) return Refuse("US001", "This is not a valid email address");
    std::string code;
    Json result = db().Write([&](Connection& c) -> Json {
      Stmt u = c.Prepare("SELECT email FROM users WHERE id = ?");
      u.Bind(1, ctx.userId);
      if (!u.Step()) throw DbError("user vanished");
      std::optional<std::string> bound = u.OptText(0);
      if (type == "BindEmail") {
        if (bound) return Refuse("US003", "This account already has a bound email");
        Stmt taken = c.Prepare("SELECT 1 FROM users WHERE email = ?");
        taken.Bind(1, email);
        if (taken.Step()) return Refuse("US002", "This email is bound to another account");
      } else if (!bound || *bound != email) {
        return Refuse("US009", "This email is not bound to this account");
      }
      Stmt last = c.Prepare("SELECT MAX(created_at) FROM verify_codes WHERE user_id = ?");
      last.Bind(1, ctx.userId);
      if (last.Step() && !last.IsNull(0)) {
        std::int64_t wait = rules::kCodeCooldownSeconds * 1000 - (ctx.now - last.Int(0));
        if (wait > 0) {
          std::int64_t seconds = (wait + 999) / 1000;
          Json d;
          d["cooldown"] = seconds;
          d["status"] = "false";
          return Refuse("US005", "Please wait " + std::to_string(seconds) + " s before asking for another code", d);
        }
      }
      char buf[8];
      std::snprintf(buf, sizeof buf, "%06lld", static_cast<long long>(RandomBelow(1000000)));
      code = buf;
      c.Prepare(
           "INSERT INTO verify_codes(user_id, email, type, code, created_at, expires_at) VALUES(?, ?, ?, ?, ?, ?)")
          .Bind(1, ctx.userId)
          .Bind(2, email)
          .Bind(3, type)
          .Bind(4, code)
          .Bind(5, ctx.now)
          .Bind(6, ctx.now + rules::kCodeLifetimeMs)
          .Run();
      Json d;
      d["cooldown"] = rules::kCodeCooldownSeconds;
      d["status"] = "true";
      return Ok(d);
    });
    if (!code.empty()) {
      // There is no mail service: the code goes to the log and to the mailbox file.
      s.log_.Info("verification code " + code + " (" + type + ") for " + MaskEmail(email) + ", user " + std::to_string(ctx.userId));
      std::lock_guard<std::mutex> lock(s.mailboxMutex_);
      std::ofstream out(s.mailbox_, std::ios::app);
      out << ctx.now << '\t' << email << '\t' << type << '\t' << code << '\n';
      out.close();
      ::chmod(s.mailbox_.c_str(), 0600);
    }
    return result;
  }

  Json UserModifyName(Ctx& ctx) {
    const std::string& name = ctx.Field("name");
    std::size_t length = 0;
    bool blank = true;
    if (!ValidUtf8(name, &length, &blank) || length < 1 || length > 24 || blank) {
      return Refuse("US007", "A name has 1 to 24 characters, not all blank, and no control characters");
    }
    return db().Write([&](Connection& c) {
      c.Prepare("UPDATE users SET name = ? WHERE id = ?").Bind(1, name).Bind(2, ctx.userId).Run();
      return Ok(1);
    });
  }

  static std::optional<std::string> AvatarFile(const std::string& idOrFile) {
    for (int i = 1; i <= kAvatarCount; ++i) {
      std::string file = "avatar_" + std::to_string(i) + ".png";
      if (idOrFile == std::to_string(i) || idOrFile == file) return file;
    }
    return std::nullopt;
  }

  Json UserSetAvatar(Ctx& ctx) {
    auto file = AvatarFile(ctx.Field("avatarId"));
    if (!file) return Refuse("US008", "Unknown avatar");
    return db().Write([&](Connection& c) {
      c.Prepare("UPDATE users SET avatar = ? WHERE id = ?").Bind(1, *file).Bind(2, ctx.userId).Run();
      return Ok(*file);
    });
  }

  Json UserAvatarList(Ctx&) {
    Json list = Json::array();
    for (int i = 1; i <= kAvatarCount; ++i) {
      Json j;
      j["id"] = std::to_string(i);
      j["avatar"] = "avatar_" + std::to_string(i) + ".png";
      list.push_back(j);
    }
    return Ok(list);
  }

  Json UserProfile(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      Stmt u = c.Prepare("SELECT avatar, name, email, address FROM users WHERE id = ?");
      u.Bind(1, ctx.userId);
      if (!u.Step()) throw DbError("user vanished");
      Json j;
      j["avatar"] = u.Text(0);
      j["userId"] = ctx.userId;
      j["userName"] = u.Text(1);
      j["email"] = u.OptText(2).value_or("");
      j["walletAddress"] = u.Text(3);
      return Ok(j);
    });
  }

  // ---- game, creatures, status ----

  Json ServerStatus(Ctx&) {
    std::lock_guard<std::mutex> lock(s.statusMutex_);
    Json j;
    j["status"] = s.status_;
    j["version"] = 1;
    j["forceUpdateMinVersion"] = s.minVersion_;
    return Ok(j);
  }

  Json GameGetUsingTolvan(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      auto t = TolvanInUse(c, ctx.userId);
      if (!t) return Refuse("SD070", "No Tolvan is in use");
      return Ok(t->ID());
    });
  }

  Json GameSetUsingTolvan(Ctx& ctx) {
    const std::string& wanted = ctx.Field("tolvan");
    return db().Write([&](Connection& c) {
      Stmt q = c.Prepare(
          "SELECT id, token_address FROM tolvans WHERE user_id = ?1 AND "
          "(token_address = ?2 OR (token_address IS NULL AND CAST(id AS TEXT) = ?2))");
      q.Bind(1, ctx.userId).Bind(2, wanted);
      if (!q.Step()) return Refuse("GM001", "You do not own this Tolvan");
      std::int64_t id = q.Int(0);
      c.Prepare("UPDATE users SET using_tolvan = ? WHERE id = ?").Bind(1, id).Bind(2, ctx.userId).Run();
      return Ok(wanted);
    });
  }

  Json GameStamina(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      auto t = TolvanInUse(c, ctx.userId);
      if (!t) return Refuse("SD070", "No Tolvan is in use");
      return Ok(t->Stamina(ctx.now));
    });
  }

  Json GameEarnedCalculation(Ctx& ctx) {
    return db().Write([&](Connection& c) {
      auto t = TolvanInUse(c, ctx.userId);
      if (!t) return Refuse("SD070", "No Tolvan is in use");
      if (t->HealthUsedUp(ctx.now)) return Refuse("SD071", "Your Tolvan's health is used up: restore it with a Potion Of Health");
      std::int64_t stamina = t->Stamina(ctx.now);
      if (stamina <= 0) return Refuse("SD072", "Your Tolvan's stamina is used up for today");
      std::int64_t reward = t->effMin + RandomBelow(t->effMax - t->effMin + 1);
      c.Prepare("UPDATE tolvans SET stamina_left = ?, stamina_day = ? WHERE id = ?")
          .Bind(1, stamina - 1)
          .Bind(2, ctx.now / rules::kDayMs)
          .Bind(3, t->id)
          .Run();
      AddSpending(c, ctx.userId, "QVT", reward * kUnitsPerWhole, "earned", "tolvan:" + std::to_string(t->id), ctx.now);
      return Ok(reward);
    });
  }

  Json NftsMyTolvans(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      static const std::string sql =
          std::string("SELECT ") + kTolvanColumns + " FROM tolvans WHERE user_id = ? ORDER BY id";
      Stmt q = c.Prepare(sql.c_str());
      q.Bind(1, ctx.userId);
      Json list = Json::array();
      while (q.Step()) list.push_back(TolvanJson(ReadTolvan(q)));
      return Ok(list);
    });
  }

  Json SysResourcesUrls(Ctx& ctx) {
    Json j;
    j["images"]["tolvan"] = ctx.req.imageBase + "/tolvan";
    j["images"]["props"] = ctx.req.imageBase + "/props";
    return Ok(j);
  }

  Json GameVpnConfig(Ctx& ctx) {
    (void)ctx.Find("key");
    return Ok("");
  }

  Json GameRewardRecords(Ctx&) { return Ok(Json::array()); }

  // ---- products ----

  // What is left of a cool-down, rounded up in the largest unit it fills at least once:
  // {"", 0} when the product can be bought now.
  static Json CoolDownJson(std::int64_t remainingMs) {
    Json j;
    if (remainingMs <= 0) {
      j["unit"] = "";
      j["duration"] = 0;
      return j;
    }
    struct Unit {
      const char* name;
      std::int64_t ms;
    };
    static const Unit units[] = {{"hour", 3600 * 1000}, {"minute", 60 * 1000}, {"second", 1000}};
    const Unit* unit = &units[2];
    for (const Unit& u : units) {
      if (remainingMs >= u.ms) {
        unit = &u;
        break;
      }
    }
    j["unit"] = unit->name;
    j["duration"] = (remainingMs + unit->ms - 1) / unit->ms;
    return j;
  }

  // Milliseconds until the player may buy the product again (0 or less: now).
  static std::int64_t CoolDownLeft(Connection& c, std::int64_t userId, const Product& p, std::int64_t now) {
    Stmt last = c.Prepare("SELECT MAX(create_time) FROM orders WHERE user_id = ? AND product_id = ?");
    last.Bind(1, userId).Bind(2, p.id);
    if (!last.Step() || last.IsNull(0)) return 0;
    return p.coolDownHours * 3600 * 1000 - (now - last.Int(0));
  }

  static Json ProductJson(const Product& p, const std::string& imageBase, std::int64_t coolDownLeftMs) {
    Json j;
    j["productId"] = p.id;
    j["productName"] = p.name;
    j["category"] = 1;
    j["image"] = imageBase + "/props/" + p.image;
    j["price"] = FormatAmount(p.price);
    j["currency"] = "QVT";
    j["sku"] = p.sku;
    j["coolDownTime"] = CoolDownJson(coolDownLeftMs);
    j["properties"] = PropertiesJson(p);
    j["fee"]["amount"] = "0";
    j["fee"]["asset"] = "QVT";
    j["fee"]["credit"] = false;
    return j;
  }

  static Json PropertiesJson(const Product& p) {
    Json props;
    props["propsId"] = std::stoll(p.id);
    props["efficiency"] = Json::array();
    props["health"] = p.stamina ? 0 : 1;
    props["stamina"] = p.stamina ? 1 : 0;
    props["avatar"] = "";
    props["tokenId"] = 0;
    return props;
  }

  Json ProductList(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      Json list = Json::array();
      for (const Product& p : kProducts)
        list.push_back(ProductJson(p, ctx.req.imageBase, CoolDownLeft(c, ctx.userId, p, ctx.now)));
      return Ok(list);
    });
  }

  Json ProductBuy(Ctx& ctx) {
    const std::string& productId = ctx.Field("productId");
    const Product* product = nullptr;
    for (const Product& p : kProducts)
      if (productId == p.id) product = &p;
    if (!product) return Refuse("PD001", "Unknown product");
    return db().Write([&](Connection& c) -> Json {
      auto t = TolvanInUse(c, ctx.userId);
      if (!t) return Refuse("SD070", "No Tolvan is in use");
      if (std::int64_t left = CoolDownLeft(c, ctx.userId, *product, ctx.now); left > 0) {
        std::int64_t minutes = (left + 59999) / 60000;
        return Refuse("PD003", std::string(product->name) + " is cooling down: available again in " +
                                   std::to_string(minutes) + " min");
      }
      if (product->stamina && t->Stamina(ctx.now) >= t->staminaMax) {
        return Refuse("PD004", "Your Tolvan's stamina is already full");
      }
      if (SpendingBalance(c, ctx.userId, "QVT").first < product->price) {
        return Refuse("PD002", "Insufficient QVT balance");
      }
      std::string orderId = RandomId("OD");
      AddSpending(c, ctx.userId, "QVT", -product->price, "purchase", orderId, ctx.now);
      if (product->stamina) {
        c.Prepare("UPDATE tolvans SET stamina_left = stamina_max, stamina_day = ? WHERE id = ?")
            .Bind(1, ctx.now / rules::kDayMs)
            .Bind(2, t->id)
            .Run();
      } else {
        c.Prepare("UPDATE tolvans SET health_start = ? WHERE id = ?").Bind(1, ctx.now).Bind(2, t->id).Run();
      }
      std::string props = PropertiesJson(*product).dump();
      c.Prepare(
           "INSERT INTO orders(order_id, user_id, product_id, price, currency, quantity, status, properties, fee, "
           "tolvan_id, create_time, update_time) VALUES(?, ?, ?, ?, 'QVT', 1, 1, ?, 0, ?, ?, ?)")
          .Bind(1, orderId)
          .Bind(2, ctx.userId)
          .Bind(3, product->id)
          .Bind(4, product->price)
          .Bind(5, props)
          .Bind(6, t->id)
          .Bind(7, ctx.now)
          .Bind(8, ctx.now)
          .Run();
      Json j;
      j["orderId"] = orderId;
      j["createTime"] = ctx.now;
      j["productId"] = product->id;
      j["userId"] = ctx.userId;
      j["transactionData"] = "";
      j["status"] = 1;
      j["updateTime"] = ctx.now;
      j["price"] = FormatAmount(product->price);
      j["currency"] = "QVT";
      j["quantity"] = 1;
      j["properties"] = props;
      j["fee"] = "0";
      return Ok(j);
    });
  }

  // ---- tasks ----

  Json TasksList(Ctx&) {
    auto reward = [](std::int64_t amount) {
      Json r;
      r["type"] = "token";
      r["asset"] = "QVT";
      r["amount"] = std::to_string(amount);
      return r;
    };
    Json task;
    task["id"] = rules::kCheckInTaskId;
    task["name"] = "CheckIn7Days";
    task["type"] = "CheckIn";
    task["title"]["en"] = "7-day check-in";
    task["description"]["en"] = "Check in once every 24 hours for seven days.";
    std::int64_t total = 0;
    Json subs = Json::array();
    for (int d = 0; d < rules::kCheckInDays; ++d) {
      total += kCheckInRewards[d];
      Json sub;
      sub["id"] = rules::kCheckInTaskId * 100 + d + 1;
      sub["name"] = "Day" + std::to_string(d + 1);
      sub["type"] = "CheckInDay";
      sub["title"]["en"] = "Day " + std::to_string(d + 1);
      sub["description"]["en"] = "Check-in reward of day " + std::to_string(d + 1);
      sub["rewards"] = Json::array({reward(kCheckInRewards[d])});
      sub["subTasks"] = Json::array();
      subs.push_back(sub);
    }
    task["rewards"] = Json::array({reward(total)});
    task["subTasks"] = subs;
    return Ok(Json::array({task}));
  }

  Json TasksDo(Ctx& ctx) {
    std::int64_t taskId = ctx.IntField("taskId", INT64_MIN + 1, INT64_MAX);
    if (taskId != rules::kCheckInTaskId) return Refuse("TK001", "Unknown task");
    return db().Write([&](Connection& c) -> Json {
      std::int64_t cycle = 0, claimed = 0, last = 0;
      Stmt q = c.Prepare(
          "SELECT cycle, COUNT(*), MAX(update_time) FROM task_records WHERE user_id = ? AND task_id = ? "
          "AND cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = ?1 AND task_id = ?2) GROUP BY cycle");
      q.Bind(1, ctx.userId).Bind(2, taskId);
      if (q.Step()) {
        cycle = q.Int(0);
        claimed = q.Int(1);
        last = q.Int(2);
      }
      if (claimed > 0 && ctx.now - last < rules::kDayMs) {
        std::int64_t minutes = (rules::kDayMs - (ctx.now - last) + 59999) / 60000;
        return Refuse("TK002", "Already checked in: the next check-in opens in " + std::to_string(minutes / 60) +
                                   " h " + std::to_string(minutes % 60) + " min");
      }
      if (claimed >= rules::kCheckInDays) {  // all seven days claimed: a new round begins
        ++cycle;
        claimed = 0;
      }
      const int day = static_cast<int>(claimed);
      const std::int64_t amount = kCheckInRewards[day] * kUnitsPerWhole;
      std::string recordId = RandomId("TR");
      c.Prepare(
           "INSERT INTO task_records(record_id, user_id, task_id, cycle, sub_id, progress, status, update_time) "
           "VALUES(?, ?, ?, ?, ?, 1, 1, ?)")
          .Bind(1, recordId)
          .Bind(2, ctx.userId)
          .Bind(3, taskId)
          .Bind(4, cycle)
          .Bind(5, day)
          .Bind(6, ctx.now)
          .Run();
      AddSpending(c, ctx.userId, "QVT", amount, "checkin", recordId, ctx.now);
      Json r;
      r["rewardId"] = recordId;
      r["userId"] = ctx.userId;
      r["rewardTime"] = ctx.now;
      r["recordType"] = "CheckIn7Days";
      r["assetsType"] = "QVT";
      r["amount"] = FormatAmount(amount);
      return Ok(Json::array({r}));
    });
  }

  Json TasksRecords(Ctx& ctx) {
    std::int64_t taskId = ctx.IntField("taskId", INT64_MIN + 1, INT64_MAX);
    std::int64_t pageStart = ctx.IntField("pageStart", 0, 1000000000);
    std::int64_t pageSize = ctx.IntField("pageSize", 1, rules::kRecordsPageMax);
    if (taskId != rules::kCheckInTaskId) return Refuse("TK001", "Unknown task");
    return db().Read([&](Connection& c) {
      // The records of the current round (cycle) of the task, by day.
      Stmt q = c.Prepare(
          "SELECT record_id, sub_id, progress, update_time, status, COUNT(*) OVER () FROM task_records "
          "WHERE user_id = ?1 AND task_id = ?2 AND "
          "cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = ?1 AND task_id = ?2) "
          "ORDER BY sub_id LIMIT ?3 OFFSET ?4");
      q.Bind(1, ctx.userId).Bind(2, taskId).Bind(3, pageSize).Bind(4, pageStart);
      Json list = Json::array();
      std::int64_t count = 0;
      while (q.Step()) {
        Json r;
        r["recordId"] = q.Text(0);
        r["userId"] = ctx.userId;
        r["taskId"] = taskId;
        r["subId"] = q.Int(1);
        r["progress"] = q.Int(2);
        r["updateTime"] = q.Int(3);
        r["status"] = q.Int(4);
        count = q.Int(5);
        list.push_back(r);
      }
      if (list.empty()) {
        Stmt n = c.Prepare(
            "SELECT COUNT(*) FROM task_records WHERE user_id = ?1 AND task_id = ?2 AND "
            "cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = ?1 AND task_id = ?2)");
        n.Bind(1, ctx.userId).Bind(2, taskId);
        if (n.Step()) count = n.Int(0);
      }
      Json d;
      d["count"] = count;
      d["list"] = list;
      return Ok(d);
    });
  }

  // ---- assets and withdrawals ----

  Json AssetsBalance(Ctx& ctx) {
    return db().Read([&](Connection& c) {
      Stmt q = c.Prepare("SELECT asset, free, freeze FROM balances WHERE user_id = ?");
      q.Bind(1, ctx.userId);
      std::map<std::string, std::pair<std::int64_t, std::int64_t>> rows;
      while (q.Step()) rows[q.Text(0)] = {q.Int(1), q.Int(2)};
      Json list = Json::array();
      int order = 0;
      for (const char* asset : {"QVT", "USDC"}) {
        auto [free, freeze] = rows[asset];
        std::string lower = asset;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        Json j;
        j["assetsType"] = asset;
        j["balance"] = FormatAmount(free + freeze);
        j["order"] = ++order;
        j["free"] = FormatAmount(free);
        j["freeze"] = FormatAmount(freeze);
        j["icon"] = ctx.req.imageBase + "/props/icon_" + lower + ".png";
        j["toUsd"] = UsdValue(asset, free + freeze);
        list.push_back(j);
      }
      return Ok(list);
    });
  }

  Json AssetsExchangeRate(Ctx& ctx) {
    const std::string& from = ctx.Field("from");
    const std::string& to = ctx.Field("to");
    if (from != "QVT" || to != "USDC") return Refuse("AS001", "Only QVT can be exchanged, into USDC");
    return Ok(FormatAmount(kUnitsPerWhole / rules::kExchangeDivisor));
  }

  static std::optional<std::int64_t> PositiveAmount(const std::string& text) {
    auto units = ParseAmount(text);
    if (!units || *units <= 0) return std::nullopt;
    return units;
  }

  Json AssetsExchange(Ctx& ctx) {
    const std::string& from = ctx.Field("from");
    const std::string& amountText = ctx.Field("amount");
    const std::string& to = ctx.Field("to");
    if (from != "QVT" || to != "USDC") return Refuse("AS001", "Only QVT can be exchanged, into USDC");
    auto amount = PositiveAmount(amountText);
    if (!amount) return Refuse("AS002", "The amount must be a positive decimal number with at most 8 decimals");
    const std::int64_t usdc = *amount / rules::kExchangeDivisor;
    if (usdc <= 0) return Refuse("AS004", "The amount is too small: at least 0.0001 QVT");
    const std::int64_t charged = usdc * rules::kExchangeDivisor;  // whole units of USDC only
    return db().Write([&](Connection& c) {
      if (SpendingBalance(c, ctx.userId, "QVT").first < charged) return Refuse("AS003", "Insufficient QVT balance");
      std::string ref = RandomId("EX");
      AddSpending(c, ctx.userId, "QVT", -charged, "exchange", ref, ctx.now);
      AddSpending(c, ctx.userId, "USDC", usdc, "exchange", ref, ctx.now);
      return Ok(FormatAmount(usdc));
    });
  }

  Json WithdrawQueryFee(Ctx& ctx) {
    const std::string& asset = ctx.Field("asset");
    const std::string& amountText = ctx.Field("amount");
    if (asset != "USDC") return Refuse("WD001", "Only USDC can be withdrawn");
    if (!PositiveAmount(amountText)) {
      return Refuse("AS002", "The amount must be a positive decimal number with at most 8 decimals");
    }
    Json j;
    j["amount"] = FormatAmount(rules::kWithdrawFee);
    j["asset"] = "USDC";
    return Ok(j);
  }

  Json WithdrawApply(Ctx& ctx) {
    const std::string& asset = ctx.Field("asset");
    const std::string& amountText = ctx.Field("amount");
    if (asset != "USDC") return Refuse("WD001", "Only USDC can be withdrawn");
    auto amount = PositiveAmount(amountText);
    if (!amount) return Refuse("AS002", "The amount must be a positive decimal number with at most 8 decimals");
    if (*amount < rules::kWithdrawMin) return Refuse("WD002", "The smallest withdrawal is " + FormatAmount(rules::kWithdrawMin) + " USDC");
    return db().Write([&](Connection& c) {
      const std::int64_t total = *amount + rules::kWithdrawFee;
      if (SpendingBalance(c, ctx.userId, "USDC").first < total) {
        return Refuse("AS003", "Insufficient USDC balance for the amount plus the fee of " +
                                   FormatAmount(rules::kWithdrawFee) + " USDC");
      }
      std::string id = RandomId("WD");
      AddSpending(c, ctx.userId, "USDC", -total, "withdraw", id, ctx.now);
      AddWallet(c, ctx.userId, "USDC", *amount, "withdraw", id, ctx.now);
      c.Prepare(
           "INSERT INTO withdrawals(withdraw_id, user_id, asset, amount, fee, status, unread, time, description) "
           "VALUES(?, ?, 'USDC', ?, ?, 2, 1, ?, ?)")
          .Bind(1, id)
          .Bind(2, ctx.userId)
          .Bind(3, *amount)
          .Bind(4, rules::kWithdrawFee)
          .Bind(5, ctx.now)
          .Bind(6, "Withdrawal of " + FormatAmount(*amount) + " USDC to the wallet")
          .Run();
      Json j;
      j["withdrawId"] = id;
      j["userId"] = ctx.userId;
      j["withdrawTime"] = ctx.now;
      j["amount"] = *amount;  // 64-bit in the record: units of 10^-8 USDC
      j["assetsType"] = "USDC";
      j["status"] = 2;
      return Ok(j);
    });
  }

  // "ids": withdrawal ids joined with ","; empty = all of the user's records.
  static std::optional<std::vector<std::string>> ParseIds(const std::string& text) {
    std::vector<std::string> ids;
    if (text.empty()) return ids;
    static const std::regex id(R"(^WD[0-9a-f]{16}$)");
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = text.find(',', start);
      std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!std::regex_match(part, id)) return std::nullopt;
      ids.push_back(part);
      if (ids.size() > 100) return std::nullopt;
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return ids;
  }

  Json WithdrawUserRecords(Ctx& ctx) {
    auto ids = ParseIds(ctx.Field("ids"));
    if (!ids) return Refuse("WD003", "ids must be up to 100 withdrawal ids joined with \",\"");
    return db().Read([&](Connection& c) {
      Json list = Json::array();
      auto add = [&](Stmt& q) {
        while (q.Step()) {
          Json r;
          r["withdrawId"] = q.Text(0);
          r["userId"] = ctx.userId;
          r["withdrawTime"] = q.Int(1);
          r["amount"] = FormatAmount(q.Int(2));
          r["assetsType"] = q.Text(3);
          r["status"] = q.Int(4);
          r["unread"] = q.Int(5);
          r["description"] = q.Text(6);
          list.push_back(r);
        }
      };
      if (ids->empty()) {
        Stmt q = c.Prepare(
            "SELECT withdraw_id, time, amount, asset, status, unread, description FROM withdrawals "
            "WHERE user_id = ? ORDER BY seq DESC LIMIT 500");
        q.Bind(1, ctx.userId);
        add(q);
      } else {
        for (const auto& id : *ids) {
          Stmt q = c.Prepare(
              "SELECT withdraw_id, time, amount, asset, status, unread, description FROM withdrawals "
              "WHERE user_id = ? AND withdraw_id = ?");
          q.Bind(1, ctx.userId).Bind(2, id);
          add(q);
        }
      }
      std::int64_t count = static_cast<std::int64_t>(list.size());
      if (ids->empty()) {
        Stmt n = c.Prepare("SELECT COUNT(*) FROM withdrawals WHERE user_id = ?");
        n.Bind(1, ctx.userId);
        if (n.Step()) count = n.Int(0);
      }
      Json d;
      d["count"] = count;
      d["list"] = list;
      return Ok(d);
    });
  }

  Json WithdrawUpdateUnread(Ctx& ctx) {
    auto ids = ParseIds(ctx.Field("ids"));
    if (!ids) return Refuse("WD003", "ids must be up to 100 withdrawal ids joined with \",\"");
    return db().Write([&](Connection& c) {
      std::int64_t changed = 0;
      if (ids->empty()) {
        c.Prepare("UPDATE withdrawals SET unread = 0 WHERE user_id = ? AND unread != 0").Bind(1, ctx.userId).Run();
        changed = c.Changes();
      } else {
        for (const auto& id : *ids) {
          c.Prepare("UPDATE withdrawals SET unread = 0 WHERE user_id = ? AND withdraw_id = ? AND unread != 0")
              .Bind(1, ctx.userId)
              .Bind(2, id)
              .Run();
          changed += c.Changes();
        }
      }
      return Ok(changed);
    });
  }
};

// ---- dispatch --------------------------------------------------------------------------

namespace {

struct Endpoint {
  const char* name;
  const char* method;  // "GET", "POST" or "ANY"
  bool token;
  Json (Handlers::*handler)(Service::Context&);
};

const Endpoint kEndpoints[] = {
    {"wallet:register", "POST", false, &Handlers::WalletRegister},
    {"wallet:create", "POST", true, &Handlers::WalletCreate},
    {"wallet:login", "POST", false, &Handlers::WalletLogin},
    {"wallet:refreshToken", "POST", true, &Handlers::WalletRefreshToken},
    {"wallet:balance", "GET", true, &Handlers::WalletBalance},
    {"wallet:exportKey", "GET", true, &Handlers::WalletExportKey},
    {"user:emailLogin", "POST", false, &Handlers::UserEmailLogin},
    {"user:bindEmail", "POST", true, &Handlers::UserBindEmail},
    {"user:sendVerifyCode", "GET", true, &Handlers::UserSendVerifyCode},
    {"user:modifyName", "POST", true, &Handlers::UserModifyName},
    {"user:setAvatar", "POST", true, &Handlers::UserSetAvatar},
    {"user:avatarList", "GET", true, &Handlers::UserAvatarList},
    {"user:profile", "GET", true, &Handlers::UserProfile},
    {"server:status", "GET", false, &Handlers::ServerStatus},
    {"game:getUsingTolvan", "GET", true, &Handlers::GameGetUsingTolvan},
    {"game:setUsingTolvan", "POST", true, &Handlers::GameSetUsingTolvan},
    {"game:stamina", "GET", true, &Handlers::GameStamina},
    {"game:earnedCalculation", "POST", true, &Handlers::GameEarnedCalculation},
    {"game:rewardRecords", "ANY", true, &Handlers::GameRewardRecords},
    {"nfts:myTolvans", "GET", true, &Handlers::NftsMyTolvans},
    {"sys:resourcesUrls", "GET", true, &Handlers::SysResourcesUrls},
    {"game:vpnConfig", "GET", true, &Handlers::GameVpnConfig},
    {"product:list", "GET", true, &Handlers::ProductList},
    {"product:buy", "GET", true, &Handlers::ProductBuy},
    {"tasks:list", "GET", true, &Handlers::TasksList},
    {"tasks:do", "POST", true, &Handlers::TasksDo},
    {"tasks:records", "GET", true, &Handlers::TasksRecords},
    {"assets:balance", "GET", true, &Handlers::AssetsBalance},
    {"assets:exchangeRate", "GET", true, &Handlers::AssetsExchangeRate},
    {"assets:exchange", "POST", true, &Handlers::AssetsExchange},
    {"withdraw:queryFee", "GET", true, &Handlers::WithdrawQueryFee},
    {"withdraw:apply", "POST", true, &Handlers::WithdrawApply},
    {"withdraw:userRecords", "GET", true, &Handlers::WithdrawUserRecords},
    {"withdraw:updateUnread", "POST", true, &Handlers::WithdrawUpdateUnread},
};

const Endpoint* FindEndpoint(const std::string& name) {
  for (const Endpoint& e : kEndpoints)
    if (name == e.name) return &e;
  return nullptr;
}

ApiResponse Answer(int status, const Json& record) {
  // Texts are valid UTF-8 by construction; "replace" keeps a stray byte from failing an answer.
  return ApiResponse{status, record.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

}  // namespace

Service::Service(Database& db, Keys& keys, Log& log, std::function<std::int64_t()> clock,
                 std::filesystem::path mailbox)
    : db_(db), keys_(keys), log_(log), clock_(std::move(clock)), mailbox_(std::move(mailbox)) {}

bool Service::Known(const std::string& endpoint) { return FindEndpoint(endpoint) != nullptr; }

void Service::SetStatus(const std::string& status, int minVersion) {
  std::lock_guard<std::mutex> lock(statusMutex_);
  status_ = status;
  minVersion_ = minVersion;
}

ApiResponse Service::Handle(const ApiRequest& request) {
  const Endpoint* e = FindEndpoint(request.endpoint);
  if (!e) return Answer(404, Record("NOT_FOUND", nullptr, "Unknown endpoint", false));
  if (std::string(e->method) != "ANY" && request.method != e->method) {
    return Answer(405, Record("METHOD_NOT_ALLOWED", nullptr, std::string("Use ") + e->method, false));
  }
  try {
    for (const auto& [key, value] : request.params) {
      if (request.params.count(key) > 1) throw BadRequest("field \"" + key + "\" appears more than once");
      if (value.size() > rules::kFieldMax) throw BadRequest("field \"" + key + "\" is too long");
    }
    Context ctx{request, clock_()};
    if (e->token) {
      if (!request.token || request.token->empty() || request.token->size() > 256) {
        return Answer(401, Record("UNAUTHORIZED", nullptr, "Missing token", false));
      }
      ctx.tokenHash = Sha256Hex(*request.token);
      std::optional<std::int64_t> user = db_.Read([&](Connection& c) -> std::optional<std::int64_t> {
        Stmt q = c.Prepare("SELECT user_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
        q.Bind(1, ctx.tokenHash).Bind(2, ctx.now);
        if (!q.Step()) return std::nullopt;
        return q.Int(0);
      });
      if (!user) return Answer(401, Record("UNAUTHORIZED", nullptr, "Unknown or expired token", false));
      ctx.userId = *user;
    }
    Handlers h{*this};
    return Answer(200, (h.*(e->handler))(ctx));
  } catch (const HttpError& err) {
    return Answer(err.status, Record(err.code, nullptr, err.msg, false));
  } catch (const std::exception& ex) {
    log_.Info(std::string("internal error in ") + e->name + ": " + ex.what());
    return Answer(500, Record("SERVER_ERROR", nullptr, "Internal error", false));
  }
}

bool Service::GrantCreature(const std::string& address, std::string* error) {
  try {
    std::int64_t now = clock_();
    bool found = db_.Write([&](Connection& c) {
      Stmt u = c.Prepare("SELECT id FROM users WHERE address = ? COLLATE NOCASE");
      u.Bind(1, address);
      if (!u.Step()) return false;
      std::int64_t userId = u.Int(0);
      std::int64_t id = InsertTolvan(c, userId, true, now);
      log_.Info("granted advanced Tolvan " + std::to_string(id) + " to user " + std::to_string(userId));
      return true;
    });
    if (!found && error) *error = "no wallet has the address " + address;
    return found;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

bool Service::Credit(const std::string& address, const std::string& asset, const std::string& amount,
                     std::string* error) {
  auto units = ParseAmount(amount);
  if (asset != "QVT" && asset != "USDC") {
    if (error) *error = "the asset must be QVT or USDC";
    return false;
  }
  if (!units || *units <= 0) {
    if (error) *error = "the amount must be a positive decimal number with at most 8 decimals";
    return false;
  }
  try {
    std::int64_t now = clock_();
    bool found = db_.Write([&](Connection& c) {
      Stmt u = c.Prepare("SELECT id FROM users WHERE address = ? COLLATE NOCASE");
      u.Bind(1, address);
      if (!u.Step()) return false;
      std::int64_t userId = u.Int(0);
      AddSpending(c, userId, asset, *units, "admin", "credit", now);
      return true;
    });
    if (!found && error) *error = "no wallet has the address " + address;
    return found;
  } catch (const std::exception& ex) {
    if (error) *error = ex.what();
    return false;
  }
}

}  // namespace backend
