// The store's operations as PostgreSQL statements on one connection (backend/PgStore.h
// runs them inside its transactions).
#pragma once

#include "backend/PgConnection.h"
#include "backend/Store.h"

namespace backend {

// Exposes each store operation as a call on one borrowed database connection, so that several
// calls can share one transaction. Callers get it as a StoreTransaction& inside a Read or Write
// callback, as ProductBuy does: it looks up the Tolvan in use and the last order, then records the
// debit, the potion's effect and the order. Times arrive as arguments instead of being read here,
// which lets all the steps of one request use the same moment.
class PgTransaction : public StoreTransaction {
 public:
  // Only binds the reference: nothing is begun, committed or rolled back by constructing this
  // object.
  explicit PgTransaction(PgConnection& c) : c_(c) {}

  void InsertSession(const std::string& tokenHash, std::int64_t userId, std::int64_t createdAt,
                     std::int64_t expiresAt) override;
  void DeleteSession(const std::string& tokenHash) override;
  // An empty result means that no user was found for this token hash at `now`.
  std::optional<std::int64_t> SessionUser(const std::string& tokenHash, std::int64_t now) override;

  std::int64_t InsertUser(const NewUser& u) override;
  std::optional<UserAccount> Account(std::int64_t userId) override;
  std::optional<std::int64_t> UserByMnemonicHash(const std::string& hash) override;
  std::optional<std::int64_t> UserByEmail(const std::string& email) override;
  std::optional<std::int64_t> UserByAddress(const std::string& address) override;
  std::optional<SealedKey> Key(std::int64_t userId) override;
  void SetName(std::int64_t userId, const std::string& name) override;
  void SetEmail(std::int64_t userId, const std::string& email) override;
  void SetAvatar(std::int64_t userId, const std::string& file) override;
  void SetUsingTolvan(std::int64_t userId, std::int64_t tolvanId) override;

  std::optional<VerifyCode> LiveCode(std::int64_t userId, const std::string& email, const std::string& type,
                                     std::int64_t now) override;
  void UseUpCode(std::int64_t codeId) override;
  void CountWrongGuess(std::int64_t codeId, int maxAttempts) override;
  std::optional<std::int64_t> LastCodeTime(std::int64_t userId) override;
  void InsertCode(std::int64_t userId, const std::string& email, const std::string& type, const std::string& code,
                  std::int64_t createdAt, std::int64_t expiresAt) override;

  void OpenAccounts(std::int64_t userId, std::int64_t now) override;
  // `delta` is signed: a purchase of 50 QVT passes minus 50 * kUnitsPerWhole, with "purchase" as
  // `kind` and the order id as `ref`.
  void AddSpending(std::int64_t userId, const std::string& asset, std::int64_t delta, const std::string& kind,
                   const std::string& ref, std::int64_t now) override;
  void AddWallet(std::int64_t userId, const std::string& asset, std::int64_t delta, const std::string& kind,
                 const std::string& ref, std::int64_t now) override;
  SpendingBalance Spending(std::int64_t userId, const std::string& asset) override;
  std::map<std::string, SpendingBalance> SpendingAccounts(std::int64_t userId) override;
  std::vector<WalletBalanceRow> WalletBalances(std::int64_t userId) override;

  std::int64_t InsertTolvan(std::int64_t userId, const Tolvan& tolvan) override;
  void SetTolvanIdentity(std::int64_t tolvanId, const std::string& name) override;
  std::optional<Tolvan> TolvanInUse(std::int64_t userId) override;
  std::vector<Tolvan> Tolvans(std::int64_t userId) override;
  std::optional<std::int64_t> OwnedTolvan(std::int64_t userId, const std::string& identity) override;
  void SetStamina(std::int64_t tolvanId, std::int64_t left, std::int64_t day) override;
  // `day` is a day number, not a timestamp: ProductBuy passes ctx.now / rules::kDayMs.
  // RestartHealth below takes the full milliseconds instead, so the two arguments must not be
  // swapped.
  void RefillStamina(std::int64_t tolvanId, std::int64_t day) override;
  void RestartHealth(std::int64_t tolvanId, std::int64_t now) override;

  // Empty when the user has no order for this product, which CoolDownLeft treats as no cool-down
  // at all.
  std::optional<std::int64_t> LastOrderTime(std::int64_t userId, const std::string& productId) override;
  void InsertOrder(const Order& order) override;

  TaskRound CurrentRound(std::int64_t userId, std::int64_t taskId) override;
  void InsertTaskRecord(const std::string& recordId, std::int64_t userId, std::int64_t taskId, std::int64_t cycle,
                        std::int64_t subId, std::int64_t now) override;
  // The rows are the return value, while a second result comes back through `count`.
  std::vector<TaskRecordRow> RoundRecords(std::int64_t userId, std::int64_t taskId, std::int64_t pageSize,
                                          std::int64_t pageStart, std::int64_t* count) override;

  void InsertWithdrawal(const Withdrawal& w) override;
  std::vector<Withdrawal> Withdrawals(std::int64_t userId, const std::vector<std::string>& ids,
                                      std::int64_t* count) override;
  std::int64_t MarkRead(std::int64_t userId, const std::vector<std::string>& ids) override;

 private:
  // Not owned: the connection has to outlive this object, and the reference cannot be pointed at
  // another one later.
  PgConnection& c_;
};

}  // namespace backend
