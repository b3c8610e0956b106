/*
 * Decides which base URL, key and game id the chain messages use. The asset supplies the defaults,
 * and process-wide switches in one static choose among them or replace them. For the URL and key
 * an override comes first, then the test flag; Id looks only at the test flag and the platform.
 * RootUrl and RSAKey first resolve a pending back end, which can block the calling thread.
 */
#include "chain/api/NFTConfig.h"

#include <chrono>

#include "chain/api/TextAsset.h"
#include "engine/log/Debug.h"
#include "engine/system/SystemServices.h"

namespace {
struct Switches {
  bool test = false;
  std::optional<bool> ios;  // set by tests; else the platform decides
  std::optional<std::string> rootUrl;
  std::optional<std::string> rsaKey;
  std::shared_future<std::optional<NFTConfig::BackendAddress>> pending;
  bool none = false;
};
// Built on first use and separate from the singleton, so switches can be set before the asset is
// read and survive a Reload.
Switches& S() {
  static Switches s;
  return s;
}

// Turns a pending back end into the override once it is up, waiting for it
// when it is not yet.
void ResolvePending() {
  Switches& s = S();
  if (!s.pending.valid()) return;
  // A zero wait only tests readiness, so the log line appears just when the call really blocks.
  if (s.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    engine::Debug::Log("waiting for the back end to start");
    s.pending.wait();
  }
  std::optional<NFTConfig::BackendAddress> address = s.pending.get();
  // Cleared before the result is checked, so a failed start is not waited for again.
  s.pending = {};
  if (!address) return;
  s.rootUrl = address->rootUrl;
  s.rsaKey = address->rsaKey;
}
}  // namespace

NFTConfig::NFTConfig() { Reload(); }

void NFTConfig::Reload() { static_cast<NFTConfigFields&>(*this) = ReadRecordAsset<NFTConfigFields>("NFT_Config"); }

std::string NFTConfig::RootUrl() {
  ResolvePending();
  if (S().rootUrl) return *S().rootUrl;
  const NFTConfig& c = *Instance();
  return S().test ? c.TestRootUrl : c.ProductionRootUrl;
}

std::int32_t NFTConfig::Id() const {
  if (S().test) return kTestId;
  return IsIOSPlayer() ? IOS_id : Android_id;
}

std::string NFTConfig::RSAKey() const {
  ResolvePending();
  if (S().rsaKey) return *S().rsaKey;
  // The shipped keys belong to the shipped back ends; another back end's
  // key must be given with it.
  if (S().rootUrl) return {};
  if (S().test) return TestRSAKey;
  return IsIOSPlayer() ? IOS_RSAKey : Android_RSAKey;
}

void NFTConfig::SetTestFlag(bool test) { S().test = test; }
bool NFTConfig::TestFlag() { return S().test; }
void NFTConfig::SetIOSPlayer(bool ios) { S().ios = ios; }
bool NFTConfig::IsIOSPlayer() {
  return S().ios.value_or(engine::SystemServices::platform() == engine::RuntimePlatform::IPhonePlayer);
}

void NFTConfig::SetBackendOverride(std::optional<std::string> rootUrl, std::optional<std::string> rsaKey) {
  S().rootUrl = std::move(rootUrl);
  S().rsaKey = std::move(rsaKey);
  // A pending back end left here would replace the new override at the next RootUrl or RSAKey
  // call.
  S().pending = {};
  S().none = false;
}

void NFTConfig::SetPendingBackend(std::shared_future<std::optional<BackendAddress>> pending) {
  S().rootUrl.reset();
  S().rsaKey.reset();
  S().pending = std::move(pending);
  S().none = false;
}

void NFTConfig::SetNoBackend() {
  S().rootUrl.reset();
  S().rsaKey.reset();
  S().pending = {};
  S().none = true;
}

bool NFTConfig::NoBackend() { return S().none; }

void NFTConfig::ResetSwitches() { S() = Switches{}; }
