#pragma once
// The chain configuration, read once from the text asset "NFT_Config": game
// ids, RSA public keys (XML "RSAKeyValue" form), community links, this
// build's version, and the build settings of the transport (production and
// test base URLs, the test-mode key, the request time limit).
//
// The program may replace the base URL and the key at start-up (the
// embedded development back end, --backend URL) with SetBackendOverride,
// or, for a back end that is still starting, with SetPendingBackend; the
// boot object reports its test flag with SetTestFlag.

#include <cstdint>
#include <future>
#include <optional>
#include <string>

#include "core/Singleton.h"
#include "engine/json/Json.h"

// The fields of the asset (its keys are these names).
struct NFTConfigFields {
  std::int32_t Android_id = 0;
  std::string Android_RSAKey;
  std::int32_t IOS_id = 0;
  std::string IOS_RSAKey;
  std::string linktree;
  std::string telegram;
  std::string twitter;
  std::string discord;
  std::int64_t Version = 0;
  // Build settings. Both base URLs end in "/api/v1/".
  std::string ProductionRootUrl;
  std::string TestRootUrl;
  std::string TestRSAKey;
  double RequestTimeoutSeconds = 30;  // total time limit of one request
  TOLVAN_RECORD(NFTConfigFields, Android_id, Android_RSAKey, IOS_id, IOS_RSAKey, linktree, telegram, twitter, discord,
                Version, ProductionRootUrl, TestRootUrl, TestRSAKey, RequestTimeoutSeconds)
};

class NFTConfig : public Singleton<NFTConfig>, public NFTConfigFields {
 public:
  // The game id used in test mode on every platform.
  static constexpr std::int32_t kTestId = 1011;

  NFTConfig();  // reads the asset

  // The base URL of every message: the override, else the test or the
  // production base URL.
  static std::string RootUrl();
  // The game id sent at registration: 1011 in test mode, else the id of
  // this platform (iOS or, everywhere else, Android).
  std::int32_t Id() const;
  // The registration key: the override, else the test-mode key, else the
  // key of this platform. Empty when the base URL is overridden without a
  // key (the shipped keys cannot match another back end).
  std::string RSAKey() const;

  // Re-reads "NFT_Config" (after the asset folders changed). A missing or
  // unreadable asset logs an error and leaves every field at its default.
  void Reload();

  static void SetTestFlag(bool test);
  static bool TestFlag();
  // Whether this build runs as the iOS player (the engine's platform; tests
  // may set it so both platform paths stay testable).
  static void SetIOSPlayer(bool ios);
  static bool IsIOSPlayer();
  // Base URL and key of the back end the program started or was pointed to;
  // nullopt removes an override.
  static void SetBackendOverride(std::optional<std::string> rootUrl, std::optional<std::string> rsaKey);
  // A back end that is still starting (the embedded one starts on a worker
  // thread while the opening screen shows). The first RootUrl() or RSAKey()
  // waits until `pending` is ready, so no message can go out before the
  // back end is up, and then uses its address and key as an override. None
  // (the start failed) leaves the built-in addresses. SetBackendOverride and
  // ResetSwitches drop a pending back end.
  struct BackendAddress {
    std::string rootUrl;
    std::string rsaKey;
  };
  static void SetPendingBackend(std::shared_future<std::optional<BackendAddress>> pending);
  // No back end at all (tolvan-run --backend none): no message is sent,
  // each one fails on the next frame, and the start-up gate ends without a
  // wallet after its opening screen. The other two calls above end it.
  static void SetNoBackend();
  static bool NoBackend();
  // Test flag off, not iOS, no overrides (tests start from here).
  static void ResetSwitches();
};
