#pragma once
// Thin wrappers over OpenSSL for what the game needs: random bytes,
// SHA-256, Base64 and AES-256-GCM.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(size_t count);
// SHA-256 of the bytes, as 64 lower-case hex characters.
std::string Sha256Hex(std::string_view data);
std::string ToHex(const Bytes& bytes);
// Standard Base64 (RFC 4648) with padding.
std::string Base64Encode(const Bytes& bytes);
std::string Base64Encode(std::string_view bytes);
// Nullopt on any character outside the alphabet or bad padding.
std::optional<Bytes> Base64Decode(std::string_view text);

// AES-256-GCM with a random 12-byte nonce: output = nonce | ciphertext | tag.
std::optional<Bytes> AesGcmEncrypt(const Bytes& key, std::string_view plaintext);
// Nullopt when the key is wrong or the data was altered.
std::optional<std::string> AesGcmDecrypt(const Bytes& key, const Bytes& sealed);

}  // namespace engine::crypto
