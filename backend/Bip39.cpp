/*
 * Turns raw entropy into mnemonic words by appending the leading bits of its SHA-256 hash and
 * cutting the joined bit string into 11-bit word indexes.
 */
#include "backend/Bip39.h"

#include "backend/Crypto.h"

namespace backend {

std::string Bip39Mnemonic(const std::vector<std::uint8_t>& entropy) {
  const std::size_t bits = entropy.size() * 8;
  if (bits < 128 || bits > 256 || bits % 32 != 0) return {};
  const std::size_t checksumBits = bits / 32;
  auto hash = Sha256(std::string_view(reinterpret_cast<const char*>(entropy.data()), entropy.size()));
  // Reads entropy and checksum as one bit string, highest bit of each byte first.
  auto bit = [&](std::size_t i) -> int {
    if (i < bits) return (entropy[i / 8] >> (7 - i % 8)) & 1;
    i -= bits;
    return (hash[i / 8] >> (7 - i % 8)) & 1;
  };
  const auto& words = Bip39EnglishWords();
  std::string out;
  // Divides evenly for each accepted size: 128 + 4 bits give 12 words, 256 + 8 give 24. Eleven
  // bits reach at most 2047, the last list index.
  const std::size_t count = (bits + checksumBits) / 11;
  for (std::size_t w = 0; w < count; ++w) {
    int index = 0;
    for (std::size_t k = 0; k < 11; ++k) index = (index << 1) | bit(w * 11 + k);
    if (w > 0) out += ' ';
    out += words[static_cast<std::size_t>(index)];
  }
  return out;
}

}  // namespace backend
