/*
 * Carries back-end messages over HTTP and keeps the wallet record, the session's login state and
 * the daily level count. Get and Post both go through Build, which shapes the request and ends in
 * either Exchange or Refuse, so a caller gets the same kind of routine and the same callback on
 * both paths. The wallet record is looked up in memory first, then in the protected store, and a
 * leftover plain copy is moved across on the way. The level count sits in the ordinary settings
 * beside the tick time of its last change, which decides whether the count still holds.
 */
#include "chain/api/NFTServer.h"

#include <charconv>

#include "chain/api/NFTConfig.h"
#include "chain/api/NFTUtility.h"
#include "engine/crypto/Crypto.h"
#include "engine/log/Debug.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/UrlEncoding.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"

TOLVAN_REGISTER_COMPONENT(NFTServer)

using namespace engine;

namespace {

// A header value must not carry line breaks (they would start new headers).
bool SafeHeaderValue(std::string_view v) {
  for (char c : v)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

Routine Exchange(HttpRequest request, NFTServer::TextCallback callback) {
  // Copied before the request is moved away, because the error line still needs the address after
  // the await.
  std::string address = request.url;
  HttpResponse answer = co_await HttpAwait(std::move(request));
  if (!answer.ok) {
    Debug::LogError(address + "\n" + answer.error);
    if (callback) callback(std::nullopt);
    co_return;
  }
  // An empty body still arrives as a string, so callers can tell it from a failed exchange, which
  // gives none.
  if (callback) callback(std::move(answer.body));
}

// A coroutine for the sake of its co_return: the refusal is logged and reported when the routine
// runs, as with a failed exchange, and not inside the call to Get or Post.
Routine Refuse(std::string address, std::string reason, NFTServer::TextCallback callback) {
  Debug::LogError(address + "\n" + reason);
  if (callback) callback(std::nullopt);
  co_return;
}

// An ordinary function, not a coroutine: the fields are encoded, the token checked and the timeout
// read when Get or Post is called. Just the returned routine waits to be started.
Routine Build(HttpMethod method, std::string url, std::optional<NFTServer::Fields> datas,
              NFTServer::TextCallback callback, std::optional<std::string> token) {
  HttpRequest r;
  r.method = method;
  bool hasFields = datas && !datas->empty();
  if (method == HttpMethod::Get) {
    if (hasFields) url += "?" + EncodeFields(*datas);
  } else if (hasFields) {
    r.body = EncodeFields(*datas);
  }
  // Copied, not moved, since the refusal below still needs the address.
  r.url = url;
  if (token) {
    if (!SafeHeaderValue(*token)) return Refuse(std::move(url), "the token is not a valid header value", std::move(callback));
    r.headers.emplace_back("authorization", *token);
  }
  r.timeoutSeconds = NFTConfig::Instance()->RequestTimeoutSeconds;
  return Exchange(std::move(r), std::move(callback));
}

// The whole text must be one number: "12x" stops at the x, so `end` falls short and the result is
// false. On false, `out` must not be used.
bool ParseTicks(const std::string& text, std::int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Whole days since 0001-01-01 (UTC ticks are never negative here).
std::int64_t DayOf(std::int64_t ticks) { return ticks / NFT::Utility::kTicksPerDay; }

}  // namespace

Routine NFTServer::Get(std::string url, std::optional<Fields> datas, TextCallback callback,
                       std::optional<std::string> token) {
  return Build(HttpMethod::Get, std::move(url), std::move(datas), std::move(callback), std::move(token));
}

Routine NFTServer::Post(std::string url, std::optional<Fields> datas, TextCallback callback,
                        std::optional<std::string> token) {
  return Build(HttpMethod::Post, std::move(url), std::move(datas), std::move(callback), std::move(token));
}

std::optional<std::string> NFTServer::ReadStoredWalletText() {
  std::optional<std::string> stored = ProtectedStore::Get(kWalletKey);
  if (!Prefs::HasKey(kWalletKey)) return stored;

  // A plain record from before the protected store: move it there and erase
  // the plain copy. A second, different record next to a protected one is
  // kept aside rather than lost.
  std::string plain = Prefs::GetString(kWalletKey);
  // Stays true when the plain record is empty or equals the protected one: nothing needs writing
  // and the plain copy can go.
  bool moved = true;
  if (!stored || stored->empty()) {
    moved = plain.empty() || ProtectedStore::Set(kWalletKey, plain);
    // Returned even if the write failed, so the wallet still works in this run; the plain key then
    // remains and a later read tries the move again.
    stored = plain;
  } else if (!plain.empty() && plain != *stored) {
    moved = ProtectedStore::Set(kLegacyWalletKey, plain);
  }
  // The plain copy is erased after a successful write and not before, so a failed write cannot
  // lose the words.
  if (moved) {
    Prefs::DeleteKey(kWalletKey);
    Prefs::Save();
    Debug::Log("the wallet record was moved to protected storage");
  } else {
    Debug::LogError("the wallet record could not be moved to protected storage; the plain copy stays for now");
  }
  return stored;
}

std::shared_ptr<WalletRegisterResult> NFTServer::WalletData() {
  if (walletData_) return walletData_;
  std::optional<std::string> text = ReadStoredWalletText();
  if (!text || text->empty()) return nullptr;
  auto record = std::make_shared<WalletRegisterResult>();
  // The parser's own message may quote the text, which holds the words:
  // report only that it failed.
  if (!TryFromJsonText(*text, *record)) {
    Debug::LogError(std::string("the stored wallet record could not be read; it is kept as ") + kUnreadableWalletKey);
    // Set aside because a later StoreWalletRecord overwrites kWalletKey. The first unreadable text
    // is kept and later ones do not replace it.
    if (!ProtectedStore::Get(kUnreadableWalletKey)) ProtectedStore::Set(kUnreadableWalletKey, *text);
    return nullptr;
  }
  walletData_ = record;
  return walletData_;
}

// Leaves the record in memory alone; callers pair this with SetWalletData.
bool NFTServer::StoreWalletRecord(std::string_view text) {
  bool ok = ProtectedStore::Set(kWalletKey, text);
  if (!ok) Debug::LogError("the wallet record could not be stored");
  Prefs::Save();
  return ok;
}

void NFTServer::Clear() {
  walletData_.reset();
  ProtectedStore::Erase(kWalletKey);
  // A plain copy left here would be moved back into the protected store by the next WalletData
  // call and undo the logout.
  if (Prefs::HasKey(kWalletKey)) {
    Prefs::DeleteKey(kWalletKey);
    Prefs::Save();
  }
  loginData_.reset();
  blanceData_.reset();
}

int NFTServer::CompleteLevelNum() {
  const std::int64_t now = NFT::Utility::UtcTicksNow();
  // With no stored time the default is `now`, which is the same day, so the count is read as it
  // stands.
  std::string stored = Prefs::GetString(kCompleteLevelNumTimeKey, std::to_string(now));
  std::int64_t last = 0;
  // Compares day numbers, not elapsed time: ticks 863999999999 and 864000000000 are one tick apart
  // but fall on days 0 and 1, so the count restarts. An earlier day, after the clock was set back,
  // restarts it too.
  if (!ParseTicks(stored, last) || DayOf(last) != DayOf(now)) {
    Prefs::SetInt(kCompleteLevelNumKey, 0);
    Prefs::SetString(kCompleteLevelNumTimeKey, std::to_string(now));
  }
  return Prefs::GetInt(kCompleteLevelNumKey, 0);
}

void NFTServer::SetCompleteLevelNum(int value) {
  Prefs::SetInt(kCompleteLevelNumKey, value);
  // The time must be written with the count; with an older day left in place, the next read would
  // reset the new value to 0.
  Prefs::SetString(kCompleteLevelNumTimeKey, std::to_string(NFT::Utility::UtcTicksNow()));
  Prefs::Save();
}

std::string NFTServer::GetSHA256HashFromString(std::string_view strData) { return crypto::Sha256Hex(strData); }

namespace {
// A function-local static is built on first use, so the boot may set it at any point of start-up.
std::function<void()>& RestartBootSlot() {
  static std::function<void()> slot;
  return slot;
}
}  // namespace

void NFTServer::SetRestartBoot(std::function<void()> restart) { RestartBootSlot() = std::move(restart); }

void NFTServer::RestartBoot() {
  if (!RestartBootSlot()) {
    Debug::LogWarning("NFTServer: no boot to restart");
    return;
  }
  RestartBootSlot()();
}
