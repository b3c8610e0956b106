#include <sys/stat.h>

#include "backend/Service.h"

namespace backend {

bool Keys::LoadOrCreate(const std::filesystem::path& dataDir, Log& log, std::string* error, bool mayCreate) {
  const auto pemPath = dataDir / "rsa_private.pem";
  const auto masterPath = dataDir / "master.key";
  if (!mayCreate && (!std::filesystem::exists(pemPath) || !std::filesystem::exists(masterPath))) {
    if (error)
      *error = "the key folder " + dataDir.string() +
               " lacks rsa_private.pem or master.key, but the database already holds wallets: give every "
               "back-end process the key folder of the first one (--key-dir)";
    return false;
  }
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

}  // namespace backend
