#pragma once
// Shared by the chain client tests that talk to the development back end.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "backend/Crypto.h"

namespace tolvan::test {

// Making an RSA key pair takes seconds under the sanitizers and every test
// runs in a process of its own: the first back end's key pair is kept in the
// temporary folder (as the back end's own tests do) and copied for the others.
inline void SeedBackendKeys(const std::filesystem::path& dataDir) {
  namespace fs = std::filesystem;
  const fs::path cache = fs::temp_directory_path() / "tolvan-backend-test-keys";
  const fs::path pem = cache / "rsa_private.pem";
  std::error_code ec;
  fs::create_directories(cache, ec);
  if (!fs::exists(pem)) {
    backend::RsaKey key;
    std::string error;
    if (!key.Generate(2048, &error)) return;
    fs::path tmp = cache / ("rsa_private.pem." + std::to_string(::getpid()));
    if (!backend::WriteSecretFile(tmp, key.PrivatePem(), &error)) return;
    fs::rename(tmp, pem, ec);  // whole file or none for concurrent test processes
  }
  fs::create_directories(dataDir, ec);
  fs::copy_file(pem, dataDir / "rsa_private.pem", fs::copy_options::overwrite_existing, ec);
  fs::permissions(dataDir / "rsa_private.pem", fs::perms::owner_read | fs::perms::owner_write, ec);
}

}  // namespace tolvan::test
