// BIP-39 mnemonic words (English list, 128-bit entropy with its 4-bit checksum).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace backend {

// The standard 2048-word English list, compiled in from backend/data/bip39-english.txt.
const std::array<const char*, 2048>& Bip39EnglishWords();

// Words for `entropy` (16, 20, 24, 28 or 32 bytes), separated by single spaces.
// Returns an empty text for any other entropy size.
std::string Bip39Mnemonic(const std::vector<std::uint8_t>& entropy);

}  // namespace backend
