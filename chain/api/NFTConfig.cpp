#include "chain/api/NFTConfig.h"

#include "chain/api/TextAsset.h"

namespace {
struct Switches {
  bool test = false;
  bool ios = false;
  std::optional<std::string> rootUrl;
  std::optional<std::string> rsaKey;
};
Switches& S() {
  static Switches s;
  return s;
}
}  // namespace

NFTConfig::NFTConfig() { Reload(); }

void NFTConfig::Reload() { static_cast<NFTConfigFields&>(*this) = ReadRecordAsset<NFTConfigFields>("NFT_Config"); }

std::string NFTConfig::RootUrl() {
  if (S().rootUrl) return *S().rootUrl;
  const NFTConfig& c = *Instance();
  return S().test ? c.TestRootUrl : c.ProductionRootUrl;
}

std::int32_t NFTConfig::Id() const {
  if (S().test) return kTestId;
  return S().ios ? IOS_id : Android_id;
}

std::string NFTConfig::RSAKey() const {
  if (S().rsaKey) return *S().rsaKey;
  if (S().test) return TestRSAKey;
  return S().ios ? IOS_RSAKey : Android_RSAKey;
}

void NFTConfig::SetTestFlag(bool test) { S().test = test; }
bool NFTConfig::TestFlag() { return S().test; }
void NFTConfig::SetIOSPlayer(bool ios) { S().ios = ios; }
bool NFTConfig::IsIOSPlayer() { return S().ios; }

void NFTConfig::SetBackendOverride(std::optional<std::string> rootUrl, std::optional<std::string> rsaKey) {
  S().rootUrl = std::move(rootUrl);
  S().rsaKey = std::move(rsaKey);
}

void NFTConfig::ResetSwitches() { S() = Switches{}; }
