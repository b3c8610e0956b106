// Cryptographic helpers of the back end (OpenSSL 3 EVP, libsecp256k1).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

using Bytes = std::vector<std::uint8_t>;

// Cryptographically strong random bytes (OpenSSL RAND_bytes). Throws on failure.
Bytes RandomBytes(std::size_t count);

std::string HexEncode(const std::uint8_t* data, std::size_t size);
inline std::string HexEncode(const Bytes& data) { return HexEncode(data.data(), data.size()); }
std::optional<Bytes> HexDecode(std::string_view hex);

std::string Base64Encode(const Bytes& data);
// Strict standard Base64 (RFC 4648, padding required, no whitespace).
std::optional<Bytes> Base64Decode(std::string_view text);

std::array<std::uint8_t, 32> Sha256(std::string_view data);
std::string Sha256Hex(std::string_view data);

// Keccak-256 (the original Keccak padding used by Ethereum, not SHA3-256).
std::array<std::uint8_t, 32> Keccak256(const std::uint8_t* data, std::size_t size);

// AES-256-GCM. The sealed form is iv(12) || ciphertext || tag(16).
Bytes AesGcmSeal(const Bytes& key, const Bytes& plain, std::string_view aad);
std::optional<Bytes> AesGcmOpen(const Bytes& key, const Bytes& sealed, std::string_view aad);

// The back end's RSA key pair.
class RsaKey {
 public:
  RsaKey();
  ~RsaKey();
  RsaKey(const RsaKey&) = delete;
  RsaKey& operator=(const RsaKey&) = delete;

  // Generates a fresh key of `bits` bits.
  bool Generate(int bits, std::string* error);
  bool LoadPrivatePem(const std::string& pem, std::string* error);
  std::string PrivatePem() const;
  // <RSAKeyValue><Modulus>..</Modulus><Exponent>..</Exponent></RSAKeyValue>
  std::string PublicKeyXml() const;
  // PKCS#1 v1.5 decryption with the private key.
  std::optional<Bytes> DecryptPkcs1(const Bytes& cipher) const;
  int Bits() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// PKCS#1 v1.5 encryption with a public key given in the XML "RSAKeyValue" form (what the
// game client does; used by tests and tools).
std::optional<Bytes> RsaEncryptWithXmlKey(const std::string& xml, const Bytes& plain);

// A secp256k1 key pair and the Ethereum-style address of its public key
// ("0x" + the last 20 bytes of Keccak-256 of the uncompressed key, EIP-55 mixed case).
struct WalletKey {
  Bytes privateKey;  // 32 bytes
  std::string address;
};
WalletKey NewWalletKey();
// The key of the first Ethereum account of a BIP-39 mnemonic: seed = PBKDF2-HMAC-SHA512
// (words, "mnemonic", 2048 rounds), then BIP-32 derivation along m/44'/60'/0'/0/0 (the path
// common wallet programs use). Returns none if a derivation step is invalid.
std::optional<WalletKey> WalletKeyFromMnemonic(const std::string& words);
std::optional<std::string> AddressFromPrivateKey(const Bytes& privateKey);
std::string ChecksumAddress(const std::array<std::uint8_t, 20>& raw);

// Writes `data` to `path` atomically (temporary file, fsync, rename) with mode 0600.
bool WriteSecretFile(const std::filesystem::path& path, const std::string& data, std::string* error);
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace backend
