#pragma once
// The chain service client's scene-object singleton: the one transport of
// every back-end message (Get/Post request routines on the engine's HTTP
// client) and the login state kept between messages.
//
// Login state:
//   WalletData  the wallet record (address, words, first token), kept in the
//               protected store under "NFT_WalletData"; a plain copy found in
//               the ordinary settings is moved there on first read.
//   LoginData   the login record of the running session; its token goes
//               with every message that needs one. Memory only.
//   BlanceData  the last successful "assets:balance" answer. Memory only.
//
// Secrets (words, tokens, private keys) never reach a log line or a plain
// file: failed requests log their address and the error, never a body or a
// header.
//
// The start-up gate and the level-earnings entry of the chain screens build
// on this class and live with those screens.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/WalletRecords.h"
#include "protocol/WithdrawRecords.h"
#include "core/MonoSingleton.h"
#include "engine/routine/Routine.h"

class NFTServer : public MonoSingleton<NFTServer> {
  TOLVAN_COMPONENT(NFTServer, MonoSingleton<NFTServer>)
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // The answer body, or none when the exchange failed.
  using TextCallback = std::function<void(std::optional<std::string>)>;

  static constexpr const char* kWalletKey = "NFT_WalletData";
  // Where a stored wallet record that cannot be read, or a second plain
  // record found next to a protected one, is kept aside (protected store).
  static constexpr const char* kUnreadableWalletKey = "NFT_WalletData_Unreadable";
  static constexpr const char* kLegacyWalletKey = "NFT_WalletData_Legacy";
  static constexpr const char* kCompleteLevelNumKey = "NFT_CompleteLevelNum";
  static constexpr const char* kCompleteLevelNumTimeKey = "NFT_CompleteLevelNum_Time";

  // Request routines, not started: start them on the host whose life bounds
  // the request. `callback` runs exactly once with the body, or with none on
  // a network failure or an HTTP status of 400 and above (an error line with
  // the address and the error text is logged; an error body is never passed
  // on). When the host is destroyed or deactivated first, the request is
  // released and nothing is called.
  //   GET: fields percent-encoded into the query string ("?" only with fields).
  //   POST: fields as an application/x-www-form-urlencoded body; none: no body.
  // `token` goes raw into an "authorization" header; without one no such
  // header is sent.
  static engine::Routine Get(std::string url, std::optional<Fields> datas, TextCallback callback,
                             std::optional<std::string> token = std::nullopt);
  static engine::Routine Post(std::string url, std::optional<Fields> datas, TextCallback callback,
                              std::optional<std::string> token = std::nullopt);

  // The wallet record: held in memory once read; none when nothing (or an
  // empty text) is stored. Setting it changes memory only.
  std::shared_ptr<WalletRegisterResult> WalletData();
  void SetWalletData(std::shared_ptr<WalletRegisterResult> value) { walletData_ = std::move(value); }
  // Writes the wallet record's JSON text to the protected store and flushes
  // the settings. False (logged) when it could not be written.
  bool StoreWalletRecord(std::string_view text);

  std::shared_ptr<EmailLoginData> LoginData() const { return loginData_; }
  void SetLoginData(std::shared_ptr<EmailLoginData> value) { loginData_ = std::move(value); }
  std::shared_ptr<WithdrawAssetsBalanceResult> BlanceData() const { return blanceData_; }
  void SetBlanceData(std::shared_ptr<WithdrawAssetsBalanceResult> value) { blanceData_ = std::move(value); }

  // Logout: forgets the wallet record (memory and store), the login record
  // and the balance cache.
  void Clear();

  // The levels completed today (UTC): reading on a later UTC day than the
  // last change starts the count again at 0.
  int CompleteLevelNum();
  void SetCompleteLevelNum(int value);

  // The start-up gate: the opening screen, the status check, then the stored
  // wallet's login or the onboarding screens. Returns at once; `callback`
  // runs exactly once (true after a wallet login, false otherwise). Built
  // with the chain screens (chain/ui).
  void Check(std::function<void(bool)> callback);
  // The level-earnings entry after a won level: settles and shows the
  // earnings when logged in; `callback` runs once, at once when not logged
  // in, otherwise when the player leaves the earnings screen (chain/ui).
  void GameResult(std::function<void()> callback);

  // How the chain layer starts the game again from its boot after a logout:
  // the boot sets it; while unset a restart is logged and ignored.
  static void SetRestartBoot(std::function<void()> restart);
  static void RestartBoot();

  // SHA-256 of the UTF-8 bytes as 64 lower-case hex digits.
  static std::string GetSHA256HashFromString(std::string_view strData);

 private:
  std::optional<std::string> ReadStoredWalletText();

  std::shared_ptr<WalletRegisterResult> walletData_;
  std::shared_ptr<EmailLoginData> loginData_;
  std::shared_ptr<WithdrawAssetsBalanceResult> blanceData_;
};
