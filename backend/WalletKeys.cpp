// Wallet keys on secp256k1: addresses, mnemonic derivation.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <secp256k1.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

#include "backend/Crypto.h"

namespace backend {

// ---- secp256k1 wallets ----------------------------------------------------------------

namespace {
// Makes wallet keys, either from random bytes or from mnemonic words, and derives the address that
// belongs to each. Both ways end in the same steps: public key, Keccak-256 hash, last 20 bytes,
// mixed-case text. They share one library context, built on first use, and take SecpMutex before
// asking for it. That mutex is not recursive, so code holding it must not call
// AddressFromPrivateKey; the mnemonic path therefore works out its address itself.
secp256k1_context* Secp() {
  static secp256k1_context* ctx = [] {
    secp256k1_context* c = secp256k1_context_create(SECP256K1_CONTEXT_SIGN | SECP256K1_CONTEXT_VERIFY);
    Bytes seed = RandomBytes(32);
    if (!secp256k1_context_randomize(c, seed.data())) throw std::runtime_error("secp256k1 randomize failed");
    return c;
  }();
  return ctx;
}
std::mutex& SecpMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

std::string ChecksumAddress(const std::array<std::uint8_t, 20>& raw) {
  std::string lower = HexEncode(raw.data(), raw.size());
  // Hashes the 40 lower-case hex characters as text, without "0x", not the 20 raw bytes.
  auto hash = Keccak256(reinterpret_cast<const std::uint8_t*>(lower.data()), lower.size());
  std::string out = "0x";
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char c = lower[i];
    // Character i is paired with hex digit i of the hash: even positions take the high half of a
    // byte, odd ones the low half. Position 5 reads the low half of hash[2]; if that is 9, a 'b'
    // becomes 'B', while a digit stays as it is.
    int nibble = (i % 2 == 0) ? (hash[i / 2] >> 4) : (hash[i / 2] & 15);
    out.push_back((c >= 'a' && nibble >= 8) ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return out;
}

std::optional<std::string> AddressFromPrivateKey(const Bytes& privateKey) {
  if (privateKey.size() != 32) return std::nullopt;
  std::lock_guard<std::mutex> lock(SecpMutex());
  secp256k1_context* ctx = Secp();
  // Refuses zero and values at or above the curve order, which are not private keys.
  if (!secp256k1_ec_seckey_verify(ctx, privateKey.data())) return std::nullopt;
  secp256k1_pubkey pub;
  if (!secp256k1_ec_pubkey_create(ctx, &pub, privateKey.data())) return std::nullopt;
  std::uint8_t serial[65];
  std::size_t len = sizeof serial;
  secp256k1_ec_pubkey_serialize(ctx, serial, &len, &pub, SECP256K1_EC_UNCOMPRESSED);
  // Skips the first byte, which only marks the uncompressed format, and hashes the 64 bytes of X
  // and Y.
  auto hash = Keccak256(serial + 1, 64);
  std::array<std::uint8_t, 20> raw{};
  std::memcpy(raw.data(), hash.data() + 12, 20);
  return ChecksumAddress(raw);
}

WalletKey NewWalletKey() {
  for (;;) {
    Bytes key = RandomBytes(32);
    // Random bytes outside the valid key range give no address, so the loop draws again. This is
    // extremely rare.
    if (auto address = AddressFromPrivateKey(key)) return WalletKey{std::move(key), *address};
  }
}

static std::array<std::uint8_t, 64> HmacSha512(const std::uint8_t* key, std::size_t keyLen, const Bytes& data) {
  std::array<std::uint8_t, 64> out{};
  unsigned int len = 0;
  if (!HMAC(EVP_sha512(), key, static_cast<int>(keyLen), data.data(), data.size(), out.data(), &len)) {
    throw std::runtime_error("HMAC-SHA512 failed");
  }
  return out;
}

std::optional<WalletKey> WalletKeyFromMnemonic(const std::string& words) {
  std::uint8_t seed[64];
  const char salt[] = "mnemonic";  // "mnemonic" + an empty passphrase
  // The length 8 leaves out the salt's terminating zero. The words go in byte for byte, so another
  // spacing or letter case gives another wallet.
  if (PKCS5_PBKDF2_HMAC(words.data(), static_cast<int>(words.size()), reinterpret_cast<const unsigned char*>(salt),
                        8, 2048, EVP_sha512(), 64, seed) != 1) {
    return std::nullopt;
  }
  static const std::uint8_t kBitcoinSeed[] = {'B', 'i', 't', 'c', 'o', 'i', 'n', ' ', 's', 'e', 'e', 'd'};
  auto master = HmacSha512(kBitcoinSeed, sizeof kBitcoinSeed, Bytes(seed, seed + 64));
  // The first 32 bytes are the master private key, the last 32 the chain code that keys the next
  // HMAC.
  Bytes key(master.begin(), master.begin() + 32);
  Bytes chain(master.begin() + 32, master.end());
  std::lock_guard<std::mutex> lock(SecpMutex());
  secp256k1_context* ctx = Secp();
  if (!secp256k1_ec_seckey_verify(ctx, key.data())) return std::nullopt;
  const std::uint32_t hardened = 0x80000000u;
  // Walks the path m/44'/60'/0'/0/0, the usual first Ethereum account. Changing a step or the
  // order would give different addresses for the same words.
  for (std::uint32_t index : {44u | hardened, 60u | hardened, 0u | hardened, 0u, 0u}) {
    Bytes data;
    if (index & hardened) {
      // Hardened steps hash the private key. The leading zero brings it to 33 bytes, the length of
      // the compressed public key used in the other steps.
      data.push_back(0);
      data.insert(data.end(), key.begin(), key.end());
    } else {
      secp256k1_pubkey pub;
      if (!secp256k1_ec_pubkey_create(ctx, &pub, key.data())) return std::nullopt;
      std::uint8_t compressed[33];
      std::size_t len = sizeof compressed;
      secp256k1_ec_pubkey_serialize(ctx, compressed, &len, &pub, SECP256K1_EC_COMPRESSED);
      data.assign(compressed, compressed + 33);
    }
    // Appends the index with its highest byte first: 44 hardened is 0x8000002C and becomes 80 00
    // 00 2C.
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(index >> shift));
    auto i = HmacSha512(chain.data(), chain.size(), data);
    Bytes child(key);
    // child = IL + parent (mod n); invalid when IL >= n or the sum is 0.
    if (!secp256k1_ec_seckey_verify(ctx, i.data()) || !secp256k1_ec_seckey_tweak_add(ctx, child.data(), i.data())) {
      return std::nullopt;
    }
    // Key and chain code move down together; the next step needs both from the same level.
    key = child;
    chain.assign(i.begin() + 32, i.end());
  }
  OPENSSL_cleanse(seed, sizeof seed);
  secp256k1_pubkey pub;
  if (!secp256k1_ec_pubkey_create(ctx, &pub, key.data())) return std::nullopt;
  std::uint8_t serial[65];
  std::size_t len = sizeof serial;
  secp256k1_ec_pubkey_serialize(ctx, serial, &len, &pub, SECP256K1_EC_UNCOMPRESSED);
  auto hash = Keccak256(serial + 1, 64);
  std::array<std::uint8_t, 20> raw{};
  std::memcpy(raw.data(), hash.data() + 12, 20);
  return WalletKey{key, ChecksumAddress(raw)};
}

}  // namespace backend
