/*
 * Wraps OpenSSL calls so that callers see vectors, strings and optionals instead of status codes:
 * the random source throws on failure, while Base64 decoding and the cipher return nullopt. No
 * state is kept between calls, and each cipher call owns a context that is freed on every return
 * path. Encryption draws a new nonce through RandomBytes and stores it in front of the ciphertext,
 * so decryption needs only the key and the sealed bytes.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>
#include <stdexcept>

namespace engine::crypto {

Bytes RandomBytes(size_t count) {
  Bytes out(count);
  // A count of 0 skips the generator and gives an empty vector. Failure throws, so a caller can't
  // go on with the zeros the vector starts with.
  if (count && RAND_bytes(out.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
  return out;
}

std::string ToHex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // High half first, so 0xAF becomes "af".
    s.push_back(digits[b >> 4]);
    s.push_back(digits[b & 15]);
  }
  return s;
}

std::string Sha256Hex(std::string_view data) {
  Bytes digest(SHA256_DIGEST_LENGTH);
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  return ToHex(digest);
}

std::string Base64Encode(std::string_view bytes) {
  // Each started group of three bytes takes four characters: 4 bytes give 4 * ((4 + 2) / 3) = 8.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Base64Encode(const Bytes& bytes) {
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              (c == '=' && i >= text.size() - 2);
    if (!ok) return std::nullopt;
    // Refuses a lone '=' in the second-last place, such as "QQ=A"; the test above already keeps
    // '=' out of earlier places.
    if (c == '=' && i == text.size() - 2 && text.back() != '=') return std::nullopt;
  }
  Bytes out(3 * text.size() / 4);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: "QQ==" gives n = 3, and taking off two pads
  // leaves the one real byte.
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

namespace {
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
constexpr size_t kNonce = 12, kTag = 16;
}  // namespace

std::optional<Bytes> AesGcmEncrypt(const Bytes& key, std::string_view plaintext) {
  if (key.size() != 32) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  Bytes nonce = RandomBytes(kNonce);
  Bytes out(kNonce + plaintext.size() + kTag);
  std::copy(nonce.begin(), nonce.end(), out.begin());
  int len = 0, total = 0;
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) != 1) return std::nullopt;
  if (EVP_EncryptUpdate(ctx.get(), out.data() + kNonce, &len, reinterpret_cast<const unsigned char*>(plaintext.data()),
                        static_cast<int>(plaintext.size())) != 1)
    return std::nullopt;
  total = len;
  if (EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonce + total, &len) != 1) return std::nullopt;
  total += len;
  // The tag exists only once EncryptFinal has run, and it goes straight after the ciphertext.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, out.data() + kNonce + total) != 1) return std::nullopt;
  out.resize(kNonce + static_cast<size_t>(total) + kTag);
  return out;
}

std::optional<std::string> AesGcmDecrypt(const Bytes& key, const Bytes& sealed) {
  // 28 bytes is the least a sealed text can have; exactly 28 is an empty plaintext.
  if (key.size() != 32 || sealed.size() < kNonce + kTag) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  size_t clen = sealed.size() - kNonce - kTag;
  std::string out(clen, '\0');
  int len = 0;
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1)
    return std::nullopt;
  if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, sealed.data() + kNonce,
                        static_cast<int>(clen)) != 1)
    return std::nullopt;
  Bytes tag(sealed.end() - kTag, sealed.end());
  // The expected tag must be set before DecryptFinal, which compares it. Until that succeeds the
  // bytes in out are unverified, so a mismatch returns nullopt and drops them.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data()) != 1) return std::nullopt;
  int fin = 0;
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &fin) != 1)
    return std::nullopt;
  out.resize(static_cast<size_t>(len + fin));
  return out;
}

}  // namespace engine::crypto
