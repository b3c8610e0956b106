/*
 * Supplies the back end's text encodings, hashes, authenticated encryption, RSA key handling and
 * secret file storage, mostly on top of OpenSSL. Keccak-256 is computed here by hand, and the RSA
 * code uses the Base64 functions to carry public keys as XML. Malformed or undecryptable input is
 * reported as an empty optional, while failures of random generation, SHA-256 and sealing throw.
 * OpenSSL objects are owned manually, so each path has to reach the matching free call, except
 * where a small wrapper does it.
 */
#include "backend/Crypto.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <secp256k1.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace backend {

// A count of 0 gives an empty vector without calling OpenSSL. A failure throws, so a caller cannot
// go on with the zero-filled buffer.
Bytes RandomBytes(std::size_t count) {
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    throw std::runtime_error("RAND_bytes failed");
  }
  return out;
}

std::string HexEncode(const std::uint8_t* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // The high half of the byte comes first: 0xA7 becomes "a7".
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Returns -1 for anything that is not a hex digit, which HexDecode uses to reject the text.
static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Bytes> HexDecode(std::string_view hex) {
  // Two digits make one byte, so an odd length cannot be decoded. Empty text is valid and gives an
  // empty vector; a "0x" prefix is rejected because of the "x".
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes out(hex.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const Bytes& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < data.size(); i += 3) {
    std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += kB64[v & 63];
  }
  // One byte is left over. For 0x4D the top six bits are 19 ("T") and the low two, shifted up, are
  // 16 ("Q"), which gives "TQ==".
  if (i + 1 == data.size()) {
    std::uint32_t v = data[i] << 16;
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == data.size()) {
    std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += kB64[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    const char* p = std::strchr(kB64, c);
    // strchr also finds the terminating zero of the table, so a zero character has to be excluded
    // explicitly.
    return (c != 0 && p) ? static_cast<int>(p - kB64) : -1;
  };
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding is accepted only in the last two places of the final group. It counts as zero
      // bits, which keeps the other values at their shifts.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = value(c);
      if (v[k] < 0) return std::nullopt;
    }
    std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    // A group always has at least one byte; each "=" removes one from the end. "TQ==" gives only
    // 0x4D, and a group without padding gives three bytes.
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

std::array<std::uint8_t, 32> Sha256(std::string_view data) {
  // Fetched once: EVP_sha256() makes OpenSSL look the algorithm up under a lock shared by
  // every thread on each call, and every request hashes its token.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  // The digest is fetched on the first call and kept for the life of the process. A failed fetch
  // is kept as well, so later calls would throw too.
  std::array<std::uint8_t, 32> out{};
  unsigned int len = 0;
  if (!sha256 || EVP_Digest(data.data(), data.size(), out.data(), &len, sha256, nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return out;
}

std::string Sha256Hex(std::string_view data) {
  auto d = Sha256(data);
  return HexEncode(d.data(), d.size());
}

// ---- Keccak-256 -----------------------------------------------------------------------

namespace {
// One constant per round, XORed into the first lane at the end of each KeccakF round.
const std::uint64_t kRoundConstants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL};
// Left rotation in bits for each lane, indexed as x + 5 * y like the state.
const int kRotations[25] = {0,  1,  62, 28, 27, 36, 44, 6,  55, 20, 3,  10, 43,
                            25, 39, 41, 45, 15, 21, 8,  18, 2,  61, 56, 14};

// A shift by 64 bits is undefined in C++, so a rotation by 0, which lane 0 uses, needs its own
// case.
std::uint64_t Rotl(std::uint64_t v, int n) { return n == 0 ? v : (v << n) | (v >> (64 - n)); }

// Applies the 24 rounds of the Keccak permutation in place to a state of 25 lanes, 5 by 5, stored
// as x + 5 * y.
void KeccakF(std::uint64_t a[25]) {
  for (int round = 0; round < 24; ++round) {
    std::uint64_t c[5], d[5], b[25];
    // Theta: all column parities are taken before any lane changes, then each lane is mixed with
    // the parities of its two neighbouring columns.
    for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    for (int x = 0; x < 5; ++x) d[x] = c[(x + 4) % 5] ^ Rotl(c[(x + 1) % 5], 1);
    for (int i = 0; i < 25; ++i) a[i] ^= d[i % 5];
    for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
        // Rho and pi: each lane is rotated and moved to a new place. Lane 1 (x = 1, y = 0), for
        // instance, is rotated by 1 and lands in b[10].
        b[y + 5 * ((2 * x + 3 * y) % 5)] = Rotl(a[x + 5 * y], kRotations[x + 5 * y]);
      }
    }
    for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
        // Chi reads only from b while writing a. Working in place would let already changed lanes
        // leak into the rest of the row.
        a[x + 5 * y] = b[x + 5 * y] ^ (~b[(x + 1) % 5 + 5 * y] & b[(x + 2) % 5 + 5 * y]);
      }
    }
    a[0] ^= kRoundConstants[round];
  }
}
}  // namespace

std::array<std::uint8_t, 32> Keccak256(const std::uint8_t* data, std::size_t size) {
  // The rate is the part of the 200-byte state that takes input: 136 bytes are 17 lanes, and the
  // remaining 64 bytes are changed only by the permutation.
  constexpr std::size_t rate = 136;
  std::uint64_t state[25] = {};
  auto absorb = [&](const std::uint8_t* block) {
    for (std::size_t i = 0; i < rate / 8; ++i) {
      std::uint64_t lane = 0;
      // Lanes are assembled from bytes in little-endian order, independent of the machine's own
      // byte order.
      for (int k = 0; k < 8; ++k) lane |= static_cast<std::uint64_t>(block[i * 8 + k]) << (8 * k);
      state[i] ^= lane;
    }
    KeccakF(state);
  };
  std::size_t offset = 0;
  for (; offset + rate <= size; offset += rate) absorb(data + offset);
  // A padded block is absorbed even when the size is a multiple of 136, including 0. The rest is
  // at most 135 bytes, so the first padding byte always fits.
  std::uint8_t last[rate] = {};
  if (size > offset) std::memcpy(last, data + offset, size - offset);
  last[size - offset] ^= 0x01;
  // XOR matters when 135 bytes are left: both padding marks then fall on the last byte and combine
  // to 0x81.
  last[rate - 1] ^= 0x80;
  absorb(last);
  std::array<std::uint8_t, 32> out{};
  // The 32 result bytes come from the first four lanes, well inside the rate, so no further
  // permutation is needed.
  for (int i = 0; i < 32; ++i) out[i] = static_cast<std::uint8_t>(state[i / 8] >> (8 * (i % 8)));
  return out;
}

// ---- AES-256-GCM ----------------------------------------------------------------------

namespace {
// Frees the context on every way out, including the throw in AesGcmSeal. Creation may fail, so
// users test ctx before the first call.
struct CipherCtx {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};
}  // namespace

// A fresh random IV is drawn for each call, since repeating one under the same key breaks GCM. The
// aad is authenticated but not stored, so AesGcmOpen must be given the same value. A 5-byte text
// seals to 12 + 5 + 16 = 33 bytes.
Bytes AesGcmSeal(const Bytes& key, const Bytes& plain, std::string_view aad) {
  if (key.size() != 32) throw std::runtime_error("AES key must be 32 bytes");
  Bytes iv = RandomBytes(12);
  CipherCtx c;
  Bytes out(12 + plain.size() + 16);
  std::memcpy(out.data(), iv.data(), 12);
  int len = 0, total = 0;
  // The order is required: key and IV first, then the aad through a null output, then the text.
  // The first failure skips the remaining calls.
  bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) == 1 &&
            EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_EncryptUpdate(c.ctx, out.data() + 12, &len, plain.data(), static_cast<int>(plain.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(c.ctx, out.data() + 12 + total, &len) == 1;
  // The tag exists only after the final step, so it is read last and placed behind the ciphertext.
  ok = ok && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + 12 + plain.size()) == 1;
  if (!ok) throw std::runtime_error("AES-GCM encryption failed");
  return out;
}

std::optional<Bytes> AesGcmOpen(const Bytes& key, const Bytes& sealed, std::string_view aad) {
  // 28 is the IV plus the tag, so a sealed empty text has exactly this size and passes. Unlike
  // AesGcmSeal, a wrong key size gives none instead of throwing.
  if (key.size() != 32 || sealed.size() < 28) return std::nullopt;
  CipherCtx c;
  std::size_t n = sealed.size() - 28;
  Bytes out(n);
  Bytes tag(sealed.end() - 16, sealed.end());
  int len = 0;
  bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
            EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.data()),
                              static_cast<int>(aad.size())) == 1 &&
            EVP_DecryptUpdate(c.ctx, out.data(), &len, sealed.data() + 12, static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1;
  // The final step checks the tag. Until it succeeds, out holds unauthenticated data and must not
  // be returned.
  ok = ok && EVP_DecryptFinal_ex(c.ctx, out.data() + len, &len) == 1;
  if (!ok) return std::nullopt;
  return out;
}

// ---- RSA ------------------------------------------------------------------------------

struct RsaKey::Impl {
  // Owned by this object; null until Generate or LoadPrivatePem succeeds. The other RsaKey methods
  // treat null as "no key".
  EVP_PKEY* key = nullptr;
  ~Impl() { EVP_PKEY_free(key); }
};

RsaKey::RsaKey() : impl_(std::make_unique<Impl>()) {}
RsaKey::~RsaKey() = default;

bool RsaKey::Generate(int bits, std::string* error) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  if (!key) {
    if (error) *error = "RSA key generation failed";
    return false;
  }
  // The old key is released only once the new one exists, so a failed generation leaves the
  // current key in use.
  EVP_PKEY_free(impl_->key);
  impl_->key = key;
  return true;
}

bool RsaKey::LoadPrivatePem(const std::string& pem, std::string* error) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  // Other key types can also be read from PEM, so the type is checked before the key is accepted.
  // On failure the current key stays in place and OpenSSL's error queue for this thread is
  // emptied.
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    EVP_PKEY_free(key);
    ERR_clear_error();
    if (error) *error = "the RSA private key file cannot be read";
    return false;
  }
  EVP_PKEY_free(impl_->key);
  impl_->key = key;
  return true;
}

// Writes the key without a passphrase, so the result is itself a secret. Empty text means no key
// or a failed write.
std::string RsaKey::PrivatePem() const {
  if (!impl_->key) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  std::string out;
  if (bio && PEM_write_bio_PrivateKey(bio, impl_->key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
    char* data = nullptr;
    long len = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own buffer, so it has to be copied before BIO_free.
    out.assign(data, static_cast<std::size_t>(len));
  }
  BIO_free(bio);
  return out;
}

// Gives the number as big-endian bytes without leading zeros, the form RsaEncryptWithXmlKey reads
// back with BN_bin2bn.
static Bytes BnBytes(const BIGNUM* bn) {
  Bytes out(static_cast<std::size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  return out;
}

std::string RsaKey::PublicKeyXml() const {
  if (!impl_->key) return {};
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  std::string out;
  if (EVP_PKEY_get_bn_param(impl_->key, OSSL_PKEY_PARAM_RSA_N, &n) == 1 &&
      EVP_PKEY_get_bn_param(impl_->key, OSSL_PKEY_PARAM_RSA_E, &e) == 1) {
    out = "<RSAKeyValue><Modulus>" + Base64Encode(BnBytes(n)) + "</Modulus><Exponent>" +
          Base64Encode(BnBytes(e)) + "</Exponent></RSAKeyValue>";
  }
  // OpenSSL allocates both numbers for the caller. Freeing null is harmless, so this also covers a
  // failed read of either one.
  BN_free(n);
  BN_free(e);
  return out;
}

int RsaKey::Bits() const { return impl_->key ? EVP_PKEY_get_bits(impl_->key) : 0; }

std::optional<Bytes> RsaKey::DecryptPkcs1(const Bytes& cipher) const {
  if (!impl_->key) return std::nullopt;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(impl_->key, nullptr);
  std::optional<Bytes> result;
  std::size_t len = 0;
  if (ctx && EVP_PKEY_decrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
      EVP_PKEY_decrypt(ctx, nullptr, &len, cipher.data(), cipher.size()) == 1) {
    Bytes out(len);
    if (EVP_PKEY_decrypt(ctx, out.data(), &len, cipher.data(), cipher.size()) == 1) {
      out.resize(len);
      result = std::move(out);
    }
  }
  EVP_PKEY_CTX_free(ctx);
  if (!result) ERR_clear_error();  // leave no stale error in this thread's queue
  return result;
}

// Finds the first plain "<name>" and "</name>" pair; a tag with attributes is not matched. Adding
// name.size() + 2 steps over the opening tag, 9 characters for "Modulus".
static std::optional<std::string> XmlElement(const std::string& xml, const std::string& name) {
  auto open = xml.find("<" + name + ">");
  auto close = xml.find("</" + name + ">");
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  open += name.size() + 2;
  if (close < open) return std::nullopt;
  return xml.substr(open, close - open);
}

// The counterpart of PublicKeyXml and DecryptPkcs1: it rebuilds a public key from the XML and
// encrypts with it. Missing elements, bad Base64 or an OpenSSL failure, such as a text too long
// for the key, give none.
std::optional<Bytes> RsaEncryptWithXmlKey(const std::string& xml, const Bytes& plain) {
  auto mod = XmlElement(xml, "Modulus");
  auto exp = XmlElement(xml, "Exponent");
  if (!mod || !exp) return std::nullopt;
  auto n = Base64Decode(*mod);
  auto e = Base64Decode(*exp);
  if (!n || !e) return std::nullopt;
  BIGNUM* bn = BN_bin2bn(n->data(), static_cast<int>(n->size()), nullptr);
  BIGNUM* be = BN_bin2bn(e->data(), static_cast<int>(e->size()), nullptr);
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  EVP_PKEY_CTX* fromdata = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
  EVP_PKEY* key = nullptr;
  std::optional<Bytes> result;
  // params and key are filled in along this chain and start as null, so the cleanup below works
  // wherever the chain stops.
  if (bn && be && bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, bn) == 1 &&
      OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, be) == 1 && (params = OSSL_PARAM_BLD_to_param(bld)) &&
      fromdata && EVP_PKEY_fromdata_init(fromdata) == 1 &&
      EVP_PKEY_fromdata(fromdata, &key, EVP_PKEY_PUBLIC_KEY, params) == 1) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    std::size_t len = 0;
    if (ctx && EVP_PKEY_encrypt_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_encrypt(ctx, nullptr, &len, plain.data(), plain.size()) == 1) {
      Bytes out(len);
      if (EVP_PKEY_encrypt(ctx, out.data(), &len, plain.data(), plain.size()) == 1) {
        out.resize(len);
        result = std::move(out);
      }
    }
    EVP_PKEY_CTX_free(ctx);
  }
  EVP_PKEY_free(key);
  EVP_PKEY_CTX_free(fromdata);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(bld);
  BN_free(bn);
  BN_free(be);
  return result;
}

// ---- files ----------------------------------------------------------------------------

bool WriteSecretFile(const std::filesystem::path& path, const std::string& data, std::string* error) {
  // The temporary file sits beside the target because rename is atomic only within one file
  // system.
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  // The mode given here applies only to a newly created file. The fchmod that follows also covers
  // a leftover temporary file with wider rights.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot create " + tmp.string();
    return false;
  }
  ::fchmod(fd, 0600);
  std::size_t done = 0;
  // write may accept only part of the data, so the loop continues from the bytes already done.
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) {
      ::close(fd);
      if (error) *error = "cannot write " + tmp.string();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    if (error) *error = "cannot flush " + tmp.string();
    return false;
  }
  // Renaming comes after the flush, so readers of path see either the old content or the complete
  // new one.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename " + tmp.string();
    return false;
  }
  // Flushing the directory makes the rename itself durable. This is best effort: the file is
  // already in place, so a failure here is not reported.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // None means the file could not be opened. An empty file gives an empty text instead.
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace backend
