// Sessions, wallets and creatures: what several endpoint groups and the admin calls create.
#pragma once

#include <cstdint>
#include <string>

#include "backend/Service.h"
#include "backend/Store.h"
#include "protocol/GameRecords.h"
#include "protocol/WalletRecords.h"

namespace backend {

// A new session of the user; the login record the client keeps.
WalletLoginData NewSession(StoreTransaction& t, std::int64_t userId, std::int64_t now);

// A new wallet (fresh mnemonic words and key), its account, free creature and session; the
// wallet record the client stores (with the words).
WalletRegisterResultData CreateWallet(StoreTransaction& t, Keys& keys, Log& log, std::int64_t gid,
                                      const std::string& country, const std::string& timezone, std::int64_t now);

// Adds a creature to the user: the free one every player starts with, or an advanced
// (minted) one of random quality. Its record id.
std::int64_t AddTolvan(StoreTransaction& t, std::int64_t userId, bool advanced, std::int64_t now);

// The creature as the client reads it.
NFTSData TolvanRecord(const Tolvan& t);

// Stamina left today: it refills every UTC day.
std::int64_t StaminaLeft(const Tolvan& t, std::int64_t now);
// Health lasts `health` days from `healthStart`.
bool HealthUsedUp(const Tolvan& t, std::int64_t now);

}  // namespace backend
