#pragma once
// RSA public-key encryption with PKCS#1 v1.5 padding (OpenSSL 3 EVP), from a
// key in the XML form
//   <RSAKeyValue><Modulus>Base64</Modulus><Exponent>Base64</Exponent></RSAKeyValue>
// (big-endian unsigned integers, standard Base64). Encryption is randomised:
// the same text gives a different cipher every time.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace engine::crypto {

class RsaPublicKey {
 public:
  // Null with a reason when the text is not such a key (missing or bad
  // parts, a modulus below 1024 bits, an even or tiny exponent).
  static std::optional<RsaPublicKey> FromXml(std::string_view xml, std::string* error = nullptr);
  // A PEM public key ("BEGIN PUBLIC KEY" or "BEGIN RSA PUBLIC KEY"), held to
  // the same checks.
  static std::optional<RsaPublicKey> FromPem(std::string_view pem, std::string* error = nullptr);
  // Either form, told apart by its text.
  static std::optional<RsaPublicKey> FromText(std::string_view text, std::string* error = nullptr);
  // The XML form of this key.
  std::string ToXml() const;

  int bits() const;
  // The largest text that fits one block: bytes of the modulus minus 11.
  size_t maxPlaintext() const;
  // Nullopt (with a reason) when the text is too long or OpenSSL fails.
  std::optional<Bytes> EncryptPkcs1v15(std::string_view plaintext, std::string* error = nullptr) const;

  EVP_PKEY* get() const { return key_.get(); }

 private:
  struct Free {
    void operator()(EVP_PKEY* k) const;
  };
  explicit RsaPublicKey(EVP_PKEY* key) : key_(key, Free{}) {}
  std::shared_ptr<EVP_PKEY> key_;
};

// The XML form of a key's modulus and exponent (used to hand keys around).
std::string RsaKeyXml(const Bytes& modulus, const Bytes& exponent);

}  // namespace engine::crypto
