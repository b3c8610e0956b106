// The back end's storage behind one interface: the endpoints speak in players, sessions,
// creatures, balances and records, never in SQL, so a second database (a server that many
// back-end processes share) can stand beside the SQLite file without touching a rule.
//
// Every change runs inside Store::Write as one transaction: it commits when the work
// returns and rolls back when it throws. A store may run the work again when its database
// asks for a retry (the work then sees a fresh transaction), so work changes nothing
// outside the transaction but what it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace backend {

// One creature as stored.
struct Tolvan {
  std::int64_t id = 0;
  std::string name;
  std::int64_t level = 0, quality = 0, category = 0, type = 0;
  std::string image, description;
  std::int64_t balance = 0, nftId = 0;
  std::optional<std::string> tokenAddress;
  std::int64_t tokenId = 0, mintTime = 0, effMin = 0, effMax = 0, health = 0, healthStart = 0, staminaMax = 0,
               staminaLeft = 0, staminaDay = 0;
  std::string avatar;
  std::int64_t createTime = 0;

  // Its identity in the client: the token address when minted, else the record id.
  std::string ID() const { return tokenAddress ? *tokenAddress : std::to_string(id); }
};

struct NewUser {
  std::string address;
  std::string mnemonicHash;
  std::vector<std::uint8_t> sealedKey;  // the private key sealed under the master key
  std::int64_t gid = 0;
  std::string country, timezone;
  std::int64_t createdAt = 0;
};

struct UserAccount {
  std::string address;
  std::string name;
  std::optional<std::string> email;  // none while no address is bound
  std::string avatar;
  std::int64_t gid = 0;
  std::string country, timezone;
};

struct SealedKey {
  std::string address;
  std::vector<std::uint8_t> sealed;
};

struct VerifyCode {
  std::int64_t id = 0;
  std::string code;
};

struct WalletBalanceRow {
  std::string asset;
  std::int64_t amount = 0;
  std::int64_t updateTime = 0;
};

struct SpendingBalance {
  std::int64_t free = 0;
  std::int64_t freeze = 0;
};

struct Order {
  std::string orderId;
  std::int64_t userId = 0;
  std::string productId;
  std::int64_t price = 0;     // units of QVT; one item, paid in QVT, no fee
  std::string properties;     // JSON text of what the product gives
  std::int64_t tolvanId = 0;  // the creature it was used on
  std::int64_t time = 0;
};

// The current round of a task: its number and the steps claimed in it.
struct TaskRound {
  std::int64_t cycle = 0;
  std::int64_t claimed = 0;
  std::int64_t lastClaim = 0;  // ms since 1970 UTC; 0 when nothing is claimed
};

struct TaskRecordRow {
  std::string recordId;
  std::int64_t subId = 0, progress = 0, updateTime = 0, status = 0;
};

struct Withdrawal {
  std::string withdrawId;
  std::int64_t userId = 0;
  std::string asset;
  std::int64_t amount = 0, fee = 0, status = 0, unread = 0, time = 0;
  std::string description;
};

// The operations of one transaction.
class StoreTransaction {
 public:
  virtual ~StoreTransaction() = default;

  // ---- sessions ----
  virtual void InsertSession(const std::string& tokenHash, std::int64_t userId, std::int64_t createdAt,
                             std::int64_t expiresAt) = 0;
  virtual void DeleteSession(const std::string& tokenHash) = 0;
  // The user of a session that has not expired at `now`.
  virtual std::optional<std::int64_t> SessionUser(const std::string& tokenHash, std::int64_t now) = 0;

  // ---- users ----
  virtual std::int64_t InsertUser(const NewUser& user) = 0;  // the new user's id
  virtual std::optional<UserAccount> Account(std::int64_t userId) = 0;
  virtual std::optional<std::int64_t> UserByMnemonicHash(const std::string& hash) = 0;
  virtual std::optional<std::int64_t> UserByEmail(const std::string& email) = 0;
  virtual std::optional<std::int64_t> UserByAddress(const std::string& address) = 0;  // any letter case
  virtual std::optional<SealedKey> Key(std::int64_t userId) = 0;
  virtual void SetName(std::int64_t userId, const std::string& name) = 0;
  virtual void SetEmail(std::int64_t userId, const std::string& email) = 0;
  virtual void SetAvatar(std::int64_t userId, const std::string& file) = 0;
  virtual void SetUsingTolvan(std::int64_t userId, std::int64_t tolvanId) = 0;

  // ---- verification codes ----
  // The latest code of this kind that is neither used up nor expired at `now`.
  virtual std::optional<VerifyCode> LiveCode(std::int64_t userId, const std::string& email, const std::string& type,
                                             std::int64_t now) = 0;
  virtual void UseUpCode(std::int64_t codeId) = 0;
  // Counts a wrong guess; the code is used up once `maxAttempts` were wrong.
  virtual void CountWrongGuess(std::int64_t codeId, int maxAttempts) = 0;
  virtual std::optional<std::int64_t> LastCodeTime(std::int64_t userId) = 0;
  virtual void InsertCode(std::int64_t userId, const std::string& email, const std::string& type,
                          const std::string& code, std::int64_t createdAt, std::int64_t expiresAt) = 0;

  // ---- balances ----
  // The empty accounts of a new user: spending QVT and USDC, wallet USDC.
  virtual void OpenAccounts(std::int64_t userId, std::int64_t now) = 0;
  // Adds `delta` (may be negative) to the spending account and writes a ledger line. The
  // database refuses a negative balance as the last guard: callers check the balance first.
  virtual void AddSpending(std::int64_t userId, const std::string& asset, std::int64_t delta, const std::string& kind,
                           const std::string& ref, std::int64_t now) = 0;
  virtual void AddWallet(std::int64_t userId, const std::string& asset, std::int64_t delta, const std::string& kind,
                         const std::string& ref, std::int64_t now) = 0;
  virtual SpendingBalance Spending(std::int64_t userId, const std::string& asset) = 0;
  virtual std::map<std::string, SpendingBalance> SpendingAccounts(std::int64_t userId) = 0;
  virtual std::vector<WalletBalanceRow> WalletBalances(std::int64_t userId) = 0;  // by asset name

  // ---- creatures ----
  virtual std::int64_t InsertTolvan(std::int64_t userId, const Tolvan& tolvan) = 0;  // the new record id
  // Sets the collectible number and token id to the record id, and the name.
  virtual void SetTolvanIdentity(std::int64_t tolvanId, const std::string& name) = 0;
  virtual std::optional<Tolvan> TolvanInUse(std::int64_t userId) = 0;
  virtual std::vector<Tolvan> Tolvans(std::int64_t userId) = 0;  // by record id
  // The record id of the user's creature with this identity (token address, or record id
  // of one not minted).
  virtual std::optional<std::int64_t> OwnedTolvan(std::int64_t userId, const std::string& identity) = 0;
  virtual void SetStamina(std::int64_t tolvanId, std::int64_t left, std::int64_t day) = 0;
  virtual void RefillStamina(std::int64_t tolvanId, std::int64_t day) = 0;
  virtual void RestartHealth(std::int64_t tolvanId, std::int64_t now) = 0;

  // ---- orders ----
  virtual std::optional<std::int64_t> LastOrderTime(std::int64_t userId, const std::string& productId) = 0;
  virtual void InsertOrder(const Order& order) = 0;

  // ---- tasks ----
  virtual TaskRound CurrentRound(std::int64_t userId, std::int64_t taskId) = 0;
  virtual void InsertTaskRecord(const std::string& recordId, std::int64_t userId, std::int64_t taskId,
                                std::int64_t cycle, std::int64_t subId, std::int64_t now) = 0;
  // One page of the current round's records by step, and the round's record count.
  virtual std::vector<TaskRecordRow> RoundRecords(std::int64_t userId, std::int64_t taskId, std::int64_t pageSize,
                                                  std::int64_t pageStart, std::int64_t* count) = 0;

  // ---- withdrawals ----
  virtual void InsertWithdrawal(const Withdrawal& w) = 0;
  // The records with these ids, or with none given the latest 500 (newest first); `count`
  // is the number found, or with none given the number the user has.
  virtual std::vector<Withdrawal> Withdrawals(std::int64_t userId, const std::vector<std::string>& ids,
                                              std::int64_t* count) = 0;
  // Marks records read (all of the user's when no ids are given); the number changed.
  virtual std::int64_t MarkRead(std::int64_t userId, const std::vector<std::string>& ids) = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // Opens the database and brings its schema to the latest version.
  virtual bool Open(std::string* error) = 0;
  virtual int SchemaVersion() const = 0;
  // The number of wallets stored: once there are any, the keys that sealed them are needed
  // and no new keys may be made.
  virtual std::int64_t Wallets() = 0;

  // Runs `work` in one transaction that may change data.
  template <typename F>
  auto Write(F&& work) {
    return Run(true, std::forward<F>(work));
  }
  // Runs `work` on committed data, changing nothing.
  template <typename F>
  auto Read(F&& work) {
    return Run(false, std::forward<F>(work));
  }

  // While a Pin lives, this thread's Read and Write calls share one database connection,
  // taken from the pool at the first call and given back at the end: a request takes one
  // connection once instead of one per call. On SQLite its reads until a write also share one
  // read transaction. Pins nest (the outer one counts).
  class Pin {
   public:
    explicit Pin(Store& store) : store_(store.PinThread() ? &store : nullptr) {}
    ~Pin() {
      if (store_) store_->UnpinThread();
    }
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;

   private:
    Store* store_;
  };

 protected:
  // False when the thread already has a pin (then nothing is pinned).
  virtual bool PinThread() { return false; }
  virtual void UnpinThread() {}
  virtual void RunWrite(const std::function<void(StoreTransaction&)>& work) = 0;
  virtual void RunRead(const std::function<void(StoreTransaction&)>& work) = 0;

 private:
  template <typename F>
  auto Run(bool write, F&& work) {
    using R = decltype(work(std::declval<StoreTransaction&>()));
    if constexpr (std::is_void_v<R>) {
      write ? RunWrite(work) : RunRead(work);
    } else {
      std::optional<R> result;
      auto keep = [&](StoreTransaction& t) { result.emplace(work(t)); };
      write ? RunWrite(keep) : RunRead(keep);
      return std::move(*result);
    }
  }
};

}  // namespace backend
