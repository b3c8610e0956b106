/*
 * Builds an OpenSSL public key from text, encrypts short texts with it and writes it back as XML.
 * FromText picks the parser by a marker in the text. The PEM path decodes the key, takes out its
 * two numbers and passes them as XML to FromXml, so both forms end in the same checks and the same
 * construction. Failures come back as nullopt, with a reason written through Fail. Copies of a key
 * share one OpenSSL handle.
 */
#include "engine/crypto/Rsa.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace engine::crypto {

namespace {

// The error pointer may be null, in which case the reason is dropped.
void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The text between <tag> and </tag>, whitespace around it removed.
std::optional<std::string_view> Element(std::string_view xml, std::string_view tag) {
  std::string open("<");
  open.append(tag).append(">");
  std::string close("</");
  close.append(tag).append(">");
  // The opening tag must match exactly, without attributes, and its first occurrence counts.
  size_t a = xml.find(open);
  if (a == std::string_view::npos) return std::nullopt;
  a += open.size();
  // The search starts behind the opening tag, so a closing tag that comes earlier is ignored.
  size_t b = xml.find(close, a);
  if (b == std::string_view::npos) return std::nullopt;
  std::string_view v = xml.substr(a, b - a);
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!v.empty() && space(v.front())) v.remove_prefix(1);
  while (!v.empty() && space(v.back())) v.remove_suffix(1);
  return v;
}

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct BldFree {
  void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

}  // namespace

// Defined here because the header only forward-declares EVP_PKEY and does not include OpenSSL.
void RsaPublicKey::Free::operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }

std::optional<RsaPublicKey> RsaPublicKey::FromXml(std::string_view xml, std::string* error) {
  if (xml.find("<RSAKeyValue>") == std::string_view::npos) {
    Fail(error, "not an RSAKeyValue key");
    return std::nullopt;
  }
  auto modText = Element(xml, "Modulus");
  auto expText = Element(xml, "Exponent");
  if (!modText || !expText) {
    Fail(error, "the key has no Modulus or no Exponent");
    return std::nullopt;
  }
  auto mod = Base64Decode(*modText);
  auto exp = Base64Decode(*expText);
  // An empty element decodes to an empty vector, not to nullopt, so emptiness needs its own test.
  if (!mod || !exp || mod->empty() || exp->empty()) {
    Fail(error, "the key's Modulus or Exponent is not Base64");
    return std::nullopt;
  }
  // BN_bin2bn reads big-endian bytes: the exponent text "AQAB" decodes to 01 00 01, which is
  // 65537.
  std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(mod->data(), static_cast<int>(mod->size()), nullptr));
  std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(exp->data(), static_cast<int>(exp->size()), nullptr));
  if (!n || !e) {
    Fail(error, "out of memory");
    return std::nullopt;
  }
  // The size is counted in significant bits, so leading zero bytes don't lift a short modulus over
  // the limit.
  if (BN_num_bits(n.get()) < 1024 || !BN_is_odd(n.get())) {
    Fail(error, "the key's modulus is not a usable RSA modulus");
    return std::nullopt;
  }
  // At least two bits and odd makes 3 the smallest exponent accepted.
  if (BN_num_bits(e.get()) < 2 || !BN_is_odd(e.get())) {
    Fail(error, "the key's exponent is not a usable RSA exponent");
    return std::nullopt;
  }
  // The builder keeps pointers to n and e rather than copies, so both must stay alive until
  // OSSL_PARAM_BLD_to_param has run.
  std::unique_ptr<OSSL_PARAM_BLD, BldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get())) {
    Fail(error, "the key could not be built");
    return std::nullopt;
  }
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0 || !key) {
    // Empties the thread's OpenSSL error queue, so that a later call does not find this failure
    // there.
    ERR_clear_error();
    Fail(error, "the key could not be built");
    return std::nullopt;
  }
  // The new key takes over the raw handle and frees it with its last copy.
  return RsaPublicKey(key);
}

int RsaPublicKey::bits() const { return EVP_PKEY_get_bits(key_.get()); }

// A 2048-bit key has 256 bytes, which leaves room for 245 bytes of text. The guard keeps the
// unsigned result from wrapping when the size is 11 or less.
size_t RsaPublicKey::maxPlaintext() const {
  int bytes = EVP_PKEY_get_size(key_.get());
  return bytes > 11 ? static_cast<size_t>(bytes - 11) : 0;
}

std::optional<Bytes> RsaPublicKey::EncryptPkcs1v15(std::string_view plaintext, std::string* error) const {
  if (plaintext.size() > maxPlaintext()) {
    Fail(error, "the text is too long for the key");
    return std::nullopt;
  }
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
  size_t len = 0;
  const auto* in = reinterpret_cast<const unsigned char*>(plaintext.data());
  // Padding must be set after encrypt_init. The encrypt call with a null output only asks for the
  // buffer size and stores it in len.
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_encrypt(ctx.get(), nullptr, &len, in, plaintext.size()) <= 0) {
    ERR_clear_error();
    Fail(error, "RSA encryption failed");
    return std::nullopt;
  }
  Bytes out(len);
  if (EVP_PKEY_encrypt(ctx.get(), out.data(), &len, in, plaintext.size()) <= 0) {
    ERR_clear_error();
    Fail(error, "RSA encryption failed");
    return std::nullopt;
  }
  // The first length is an upper bound; the second call has put the real one in len.
  out.resize(len);
  return out;
}

namespace {
// Reads one number of the key as big-endian bytes without leading zeros. A failure gives an empty
// vector, which FromXml later refuses as an empty part.
Bytes BigParam(EVP_PKEY* key, const char* name) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &bn) <= 0 || !bn) return {};
  // EVP_PKEY_get_bn_param allocated the number because bn was null, so it has to be freed here.
  std::unique_ptr<BIGNUM, BnFree> owned(bn);
  Bytes out(static_cast<size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  return out;
}
struct DecoderFree {
  void operator()(OSSL_DECODER_CTX* c) const { OSSL_DECODER_CTX_free(c); }
};
}  // namespace

std::optional<RsaPublicKey> RsaPublicKey::FromPem(std::string_view pem, std::string* error) {
  EVP_PKEY* key = nullptr;
  // "PUBLIC KEY" (SubjectPublicKeyInfo) and "RSA PUBLIC KEY" (PKCS#1) both decode here.
  std::unique_ptr<OSSL_DECODER_CTX, DecoderFree> ctx(OSSL_DECODER_CTX_new_for_pkey(
      &key, "PEM", nullptr, "RSA", OSSL_KEYMGMT_SELECT_PUBLIC_KEY, nullptr, nullptr));
  // The decoder moves this pointer and lowers the count as it reads, so it gets copies and not the
  // view itself.
  const auto* data = reinterpret_cast<const unsigned char*>(pem.data());
  size_t left = pem.size();
  if (!ctx || OSSL_DECODER_from_data(ctx.get(), &data, &left) <= 0 || !key) {
    ERR_clear_error();
    if (key) EVP_PKEY_free(key);
    Fail(error, "not a PEM RSA public key");
    return std::nullopt;
  }
  // Owns the decoded key until its numbers are read; the key returned is a second, separate
  // handle.
  std::unique_ptr<EVP_PKEY, Free> decoded(key);
  // Rebuilt from its numbers so the same checks hold as for the XML form.
  return FromXml(RsaKeyXml(BigParam(key, OSSL_PKEY_PARAM_RSA_N), BigParam(key, OSSL_PKEY_PARAM_RSA_E)), error);
}

std::optional<RsaPublicKey> RsaPublicKey::FromText(std::string_view text, std::string* error) {
  if (text.find("<RSAKeyValue>") != std::string_view::npos) return FromXml(text, error);
  if (text.find("-----BEGIN") != std::string_view::npos) return FromPem(text, error);
  Fail(error, "neither an XML RSAKeyValue key nor a PEM public key");
  return std::nullopt;
}

// Written from the numbers, so whitespace and leading zero bytes of the source text are gone, and
// FromXml reads it back to the same key.
std::string RsaPublicKey::ToXml() const {
  return RsaKeyXml(BigParam(key_.get(), OSSL_PKEY_PARAM_RSA_N), BigParam(key_.get(), OSSL_PKEY_PARAM_RSA_E));
}

// Checks nothing itself: empty input gives empty elements, which FromXml turns down.
std::string RsaKeyXml(const Bytes& modulus, const Bytes& exponent) {
  std::string xml("<RSAKeyValue><Modulus>");
  xml.append(Base64Encode(modulus)).append("</Modulus><Exponent>");
  xml.append(Base64Encode(exponent)).append("</Exponent></RSAKeyValue>");
  return xml;
}

}  // namespace engine::crypto
