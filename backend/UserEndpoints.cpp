// "user:*": e-mail codes and login, the account's name, avatar and profile.
#include "backend/Accounts.h"
#include "backend/Endpoints.h"
#include "backend/Images.h"
#include "backend/Rules.h"
#include "protocol/WalletRecords.h"

namespace backend::endpoints {

namespace {

// Serves the account requests made by e-mail code or by a logged-in user. The input is checked
// first, then the account is read or changed inside one store transaction, and the answer is built
// there with Ok or Refuse. A code is stored by the send request under user, address and type, and
// the login and bind requests spend it through UseCode with the same three values. Delivery of a
// code happens after its transaction has ended. Unknown addresses and wrong codes share this one
// text, so a login reply does not tell them apart.
const char* kNoSuchCode = "Email or verification code does not exist";

// Checks `code` against the latest live code; counts failed attempts. True when it matched
// (the code is then used up).
bool UseCode(StoreTransaction& t, std::int64_t userId, const std::string& email, const char* type,
             const std::string& code, std::int64_t now) {
  auto live = t.LiveCode(userId, email, type, now);
  // With no live code there is nothing to count a guess against, so this attempt leaves the store
  // unchanged.
  if (!live) return false;
  bool match = live->code == code;
  if (match)
    t.UseUpCode(live->id);
  else
    t.CountWrongGuess(live->id, rules::kCodeMaxAttempts);
  return match;
}

// Accepts either form, "3" or "avatar_3.png", and returns "avatar_3.png" for both. The comparison
// is on text, so "03" is refused. Callers store the returned name, not the caller's input.
std::optional<std::string> AvatarFile(const std::string& idOrFile) {
  for (int i = 1; i <= kAvatarCount; ++i) {
    std::string file = "avatar_" + std::to_string(i) + ".png";
    if (idOrFile == std::to_string(i) || idOrFile == file) return file;
  }
  return std::nullopt;
}

UserAccount AccountOf(StoreTransaction& t, std::int64_t userId) {
  auto account = t.Account(userId);
  // The id comes from the request context, not from a field the user typed, so a missing account
  // is an internal error and throws instead of returning a refusal.
  if (!account) throw std::runtime_error("user vanished");
  return *account;
}

}  // namespace

Json UserEmailLogin(Context& ctx) {
  const std::string& email = ctx.Field("email");
  const std::string& code = ctx.Field("code");
  return ctx.store().Write([&](StoreTransaction& t) -> Json {
    auto userId = t.UserByEmail(email);
    if (!userId) return Refuse("US009", kNoSuchCode);
    // The type is part of the lookup: a code sent for "BindEmail" does not log anyone in.
    if (!UseCode(t, *userId, email, "EmailLogin", code, ctx.now)) return Refuse("US009", kNoSuchCode);
    return Ok<EmailLoginResult>(NewSession(t, *userId, ctx.now).toLoginData());
  });
}

Json UserBindEmail(Context& ctx) {
  const std::string& email = ctx.Field("email");
  const std::string& code = ctx.Field("code");
  return ctx.store().Write([&](StoreTransaction& t) -> Json {
    // Tested before UseCode, so an account that already has an address does not spend a code or an
    // attempt.
    if (AccountOf(t, ctx.userId).email) return Refuse("US003", "This account already has a bound email");
    if (!UseCode(t, ctx.userId, email, "BindEmail", code, ctx.now)) return Refuse("US006", kNoSuchCode);
    // Sending the code made this same test, but another account may have bound the address since
    // then.
    if (t.UserByEmail(email)) return Refuse("US002", "This email is bound to another account");
    t.SetEmail(ctx.userId, email);
    return Ok<BindEmailResult>(1);
  });
}

Json UserSendVerifyCode(Context& ctx) {
  const std::string& email = ctx.Field("email");
  const std::string& type = ctx.Field("type");
  if (type != "BindEmail" && type != "EmailLogin") {
    return Refuse("US004", "Unknown verification code type (BindEmail or EmailLogin)");
  }
  if (!ValidEmail(email)) return Refuse("US001", "This is not a valid email address");
  std::string code;
  Json result = ctx.store().Write([&](StoreTransaction& t) -> Json {
    // Should the lambda run again, this drops the earlier run's code. An empty string after Write
    // means that nothing is to be delivered.
    code.clear();
    std::optional<std::string> bound = AccountOf(t, ctx.userId).email;
    if (type == "BindEmail") {
      if (bound) return Refuse("US003", "This account already has a bound email");
      if (t.UserByEmail(email)) return Refuse("US002", "This email is bound to another account");
    } else if (!bound || *bound != email) {
      return Refuse("US009", "This email is not bound to this account");
    }
    // The cooldown is looked up by user alone, so changing the address or the type does not
    // shorten it.
    if (auto last = t.LastCodeTime(ctx.userId)) {
      std::int64_t wait = rules::kCodeCooldownSeconds * 1000 - (ctx.now - *last);
      if (wait > 0) {
        // Rounds milliseconds up to whole seconds: 1500 gives 2, 1000 gives 1, and 1 gives 1, so
        // the reply never says to wait 0 s.
        std::int64_t seconds = (wait + 999) / 1000;
        return Refuse<SendVerifyCodeResult>(
            "US005", "Please wait " + std::to_string(seconds) + " s before asking for another code",
            SendVerifyCodeData{seconds, "false"});
      }
    }
    char buf[8];
    // Pads with zeros to six digits, so 42 becomes "000042". Codes are compared as text, which
    // makes the zeros significant. Six digits and the terminator fit in the 8 bytes.
    std::snprintf(buf, sizeof buf, "%06lld", static_cast<long long>(RandomBelow(1000000)));
    code = buf;
    t.InsertCode(ctx.userId, email, type, code, ctx.now, ctx.now + rules::kCodeLifetimeMs);
    return Ok<SendVerifyCodeResult>(SendVerifyCodeData{rules::kCodeCooldownSeconds, "true"});
  });
  if (!code.empty()) {
    ctx.log().Info("verification code " + code + " (" + type + ") for " + MaskEmail(email) + ", user " +
                   std::to_string(ctx.userId));
    ctx.Deliver(email, type, code);
  }
  return result;
}

Json UserModifyName(Context& ctx) {
  const std::string& name = ctx.Field("name");
  std::size_t length = 0;
  bool blank = true;
  // ValidUtf8 must stay first, since it fills in length and blank for the tests after it.
  if (!ValidUtf8(name, &length, &blank) || length < 1 || length > 24 || blank) {
    return Refuse("US007", "A name has 1 to 24 characters, not all blank, and no control characters");
  }
  return ctx.store().Write([&](StoreTransaction& t) {
    t.SetName(ctx.userId, name);
    return Ok<ModifyNameResult>(1);
  });
}

Json UserSetAvatar(Context& ctx) {
  auto file = AvatarFile(ctx.Field("avatarId"));
  if (!file) return Refuse("US008", "Unknown avatar");
  return ctx.store().Write([&](StoreTransaction& t) {
    t.SetAvatar(ctx.userId, *file);
    return Ok<UserSetAvatarResult>(*file);
  });
}

Json UserAvatarList(Context&) {
  std::vector<UserAvatarData> list;
  // Ids and file names follow the same pattern as in AvatarFile. Change both together, or listed
  // avatars will be refused when chosen.
  for (int i = 1; i <= kAvatarCount; ++i)
    list.push_back(UserAvatarData{std::to_string(i), "avatar_" + std::to_string(i) + ".png"});
  return Ok<UserAvatarListResult>(std::move(list));
}

Json UserProfile(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    UserAccount account = AccountOf(t, ctx.userId);
    UserProfileData d;
    d.avatar = account.avatar;
    d.userId = ctx.userId;
    d.userName = account.name;
    // An account without a bound address reports an empty string, not null.
    d.email = account.email.value_or("");
    d.walletAddress = account.address;
    return Ok<UserProfileResult>(std::move(d));
  });
}

}  // namespace backend::endpoints
