/*
 * Carries out the storage operations as SQL on a SQLite connection. RunWrite and RunRead borrow a
 * connection from db_, wrap it in a short-lived SqliteTransaction and hand that to the caller's
 * work. Commit, rollback and the writer lock stay in Database, so the methods here just prepare,
 * bind and step. They share the connection's state: its statement cache, its last inserted rowid
 * and its change count, so the last two are read right after the statement they belong to. Result
 * columns are read by position, so a SELECT and the code reading it have to change together.
 */
#include "backend/SqliteStore.h"

namespace backend {

namespace {

// The order is a contract with ReadTolvan, which reads these 22 columns by index, from id at 0 to
// create_time at 21. A column added in the middle shifts every index after it.
const char* kTolvanColumns =
    "id, name, level, quality, category, type, image, description, balance, nft_id, token_address, token_id, "
    "mint_time, eff_min, eff_max, health, health_start, stamina_max, stamina_left, stamina_day, avatar, create_time";

// Needs a statement whose last Step returned true and whose SELECT list is exactly kTolvanColumns.
// It doesn't step, so the caller decides between one row and a loop.
Tolvan ReadTolvan(const Stmt& s) {
  Tolvan t;
  t.id = s.Int(0);
  t.name = s.Text(1);
  t.level = s.Int(2);
  t.quality = s.Int(3);
  t.category = s.Int(4);
  t.type = s.Int(5);
  t.image = s.Text(6);
  t.description = s.Text(7);
  t.balance = s.Int(8);
  t.nftId = s.Int(9);
  // Read as optional because NULL has a meaning: Tolvan::ID() then falls back to the record id.
  t.tokenAddress = s.OptText(10);
  t.tokenId = s.Int(11);
  t.mintTime = s.Int(12);
  t.effMin = s.Int(13);
  t.effMax = s.Int(14);
  t.health = s.Int(15);
  t.healthStart = s.Int(16);
  t.staminaMax = s.Int(17);
  t.staminaLeft = s.Int(18);
  t.staminaDay = s.Int(19);
  t.avatar = s.Text(20);
  t.createTime = s.Int(21);
  return t;
}

// Takes the first column of the first row. No row and a NULL value both become nullopt; the NULL
// test matters for the MAX() queries, which return one row holding NULL when nothing matches.
// Values must be bound before the call, since it does the stepping.
std::optional<std::int64_t> OptInt(Stmt& s) {
  if (!s.Step() || s.IsNull(0)) return std::nullopt;
  return s.Int(0);
}

// One object serves one RunWrite or RunRead call. It neither begins nor commits anything, so a
// method that issues several statements is atomic only through the transaction opened around it.
class SqliteTransaction : public StoreTransaction {
 public:
  explicit SqliteTransaction(Connection& c) : c_(c) {}

  // ---- sessions ----

  void InsertSession(const std::string& tokenHash, std::int64_t userId, std::int64_t createdAt,
                     std::int64_t expiresAt) override {
    c_.Prepare("INSERT INTO sessions(token_hash, user_id, created_at, expires_at) VALUES(?, ?, ?, ?)")
        .Bind(1, tokenHash)
        .Bind(2, userId)
        .Bind(3, createdAt)
        .Bind(4, expiresAt)
        .Run();
  }
  void DeleteSession(const std::string& tokenHash) override {
    c_.Prepare("DELETE FROM sessions WHERE token_hash = ?").Bind(1, tokenHash).Run();
  }
  std::optional<std::int64_t> SessionUser(const std::string& tokenHash, std::int64_t now) override {
    // The comparison is strict: a session with expires_at 1000 is still found at now = 999 and no
    // longer at now = 1000.
    Stmt q = c_.Prepare("SELECT user_id FROM sessions WHERE token_hash = ? AND expires_at > ?");
    q.Bind(1, tokenHash).Bind(2, now);
    return OptInt(q);
  }

  // ---- users ----

  std::int64_t InsertUser(const NewUser& u) override {
    // Nine columns but seven placeholders: name and avatar are literals, so createdAt binds at 7
    // although it is the ninth column.
    c_.Prepare(
          "INSERT INTO users(address, mnemonic_hash, private_key, gid, country, timezone, name, avatar, created_at) "
          "VALUES(?, ?, ?, ?, ?, ?, '', 'avatar_1.png', ?)")
        .Bind(1, u.address)
        .Bind(2, u.mnemonicHash)
        .BindBlob(3, u.sealedKey)
        .Bind(4, u.gid)
        .Bind(5, u.country)
        .Bind(6, u.timezone)
        .Bind(7, u.createdAt)
        .Run();
    // SQLite keeps this value per connection, so it has to be read before another insert, such as
    // those of OpenAccounts, replaces it.
    return c_.LastInsertId();
  }
  std::optional<UserAccount> Account(std::int64_t userId) override {
    Stmt u = c_.Prepare("SELECT address, name, email, avatar, gid, country, timezone FROM users WHERE id = ?");
    u.Bind(1, userId);
    if (!u.Step()) return std::nullopt;
    // Filled by position: the SELECT list has to keep the field order of UserAccount. The email
    // goes through OptText so that NULL stays apart from an empty text.
    return UserAccount{u.Text(0), u.Text(1), u.OptText(2), u.Text(3), u.Int(4), u.Text(5), u.Text(6)};
  }
  std::optional<std::int64_t> UserByMnemonicHash(const std::string& hash) override {
    Stmt u = c_.Prepare("SELECT id FROM users WHERE mnemonic_hash = ?");
    u.Bind(1, hash);
    return OptInt(u);
  }
  std::optional<std::int64_t> UserByEmail(const std::string& email) override {
    Stmt u = c_.Prepare("SELECT id FROM users WHERE email = ?");
    u.Bind(1, email);
    return OptInt(u);
  }
  std::optional<std::int64_t> UserByAddress(const std::string& address) override {
    // NOCASE folds the ASCII letters, so an address stored as 0xAb is also found as 0xaB.
    Stmt u = c_.Prepare("SELECT id FROM users WHERE address = ? COLLATE NOCASE");
    u.Bind(1, address);
    return OptInt(u);
  }
  std::optional<SealedKey> Key(std::int64_t userId) override {
    Stmt u = c_.Prepare("SELECT address, private_key FROM users WHERE id = ?");
    u.Bind(1, userId);
    if (!u.Step()) return std::nullopt;
    // The key leaves here still sealed; opening it is up to the caller, who holds the master key.
    return SealedKey{u.Text(0), u.Blob(1)};
  }
  void SetName(std::int64_t userId, const std::string& name) override {
    c_.Prepare("UPDATE users SET name = ? WHERE id = ?").Bind(1, name).Bind(2, userId).Run();
  }
  void SetEmail(std::int64_t userId, const std::string& email) override {
    c_.Prepare("UPDATE users SET email = ? WHERE id = ?").Bind(1, email).Bind(2, userId).Run();
  }
  void SetAvatar(std::int64_t userId, const std::string& file) override {
    c_.Prepare("UPDATE users SET avatar = ? WHERE id = ?").Bind(1, file).Bind(2, userId).Run();
  }
  void SetUsingTolvan(std::int64_t userId, std::int64_t tolvanId) override {
    // Ownership isn't tested here. TolvanInUse tests it when reading, so an id of another user's
    // creature yields no creature in use.
    c_.Prepare("UPDATE users SET using_tolvan = ? WHERE id = ?").Bind(1, tolvanId).Bind(2, userId).Run();
  }

  // ---- verification codes ----

  std::optional<VerifyCode> LiveCode(std::int64_t userId, const std::string& email, const std::string& type,
                                     std::int64_t now) override {
    // User, email and type must all match, so a code issued for one email or type can't serve
    // another. The guess itself isn't compared here: the caller gets the code with its id and
    // reports the outcome through UseUpCode or CountWrongGuess.
    Stmt q = c_.Prepare(
        "SELECT id, code FROM verify_codes WHERE user_id = ? AND email = ? AND type = ? AND used = 0 "
        "AND expires_at > ? ORDER BY id DESC LIMIT 1");
    q.Bind(1, userId).Bind(2, email).Bind(3, type).Bind(4, now);
    if (!q.Step()) return std::nullopt;
    return VerifyCode{q.Int(0), q.Text(1)};
  }
  void UseUpCode(std::int64_t codeId) override {
    c_.Prepare("UPDATE verify_codes SET used = 1 WHERE id = ?").Bind(1, codeId).Run();
  }
  void CountWrongGuess(std::int64_t codeId, int maxAttempts) override {
    // Both assignments see the row as it was before the update, hence attempts + 1 in the CASE
    // too. With maxAttempts 5, a row at 3 goes to 4 and stays usable; a row at 4 goes to 5 and is
    // used up. ELSE 0 writes the flag as well, so pass only a code that is still live.
    c_.Prepare(
          "UPDATE verify_codes SET attempts = attempts + 1, used = CASE WHEN attempts + 1 >= ? THEN 1 ELSE 0 END "
          "WHERE id = ?")
        .Bind(1, maxAttempts)
        .Bind(2, codeId)
        .Run();
  }
  std::optional<std::int64_t> LastCodeTime(std::int64_t userId) override {
    // Covers the user's codes of all types and emails, used or expired ones included. A user
    // without codes gives NULL, which OptInt turns into nullopt.
    Stmt last = c_.Prepare("SELECT MAX(created_at) FROM verify_codes WHERE user_id = ?");
    last.Bind(1, userId);
    return OptInt(last);
  }
  void InsertCode(std::int64_t userId, const std::string& email, const std::string& type, const std::string& code,
                  std::int64_t createdAt, std::int64_t expiresAt) override {
    c_.Prepare("INSERT INTO verify_codes(user_id, email, type, code, created_at, expires_at) VALUES(?, ?, ?, ?, ?, ?)")
        .Bind(1, userId)
        .Bind(2, email)
        .Bind(3, type)
        .Bind(4, code)
        .Bind(5, createdAt)
        .Bind(6, expiresAt)
        .Run();
  }

  // ---- balances ----

  void OpenAccounts(std::int64_t userId, std::int64_t now) override {
    // For new users only. AddWallet's conflict target requires (user_id, asset) to be unique in
    // wallet_balances, and the plain insert below has no conflict clause, so a second call for the
    // same user is refused rather than resetting a balance.
    for (const char* asset : {"QVT", "USDC"}) {
      c_.Prepare("INSERT INTO balances(user_id, asset, free, freeze) VALUES(?, ?, 0, 0)")
          .Bind(1, userId)
          .Bind(2, asset)
          .Run();
    }
    c_.Prepare("INSERT INTO wallet_balances(user_id, asset, amount, update_time) VALUES(?, 'USDC', 0, ?)")
        .Bind(1, userId)
        .Bind(2, now)
        .Run();
  }
  void AddSpending(std::int64_t userId, const std::string& asset, std::int64_t delta, const std::string& kind,
                   const std::string& ref, std::int64_t now) override {
    // Makes sure the row exists, as the UPDATE below would otherwise match nothing while the
    // ledger still got its line. A first delta of 500 thus creates a row at 0 and then raises it
    // to 500; an existing row is left alone by this insert.
    c_.Prepare("INSERT INTO balances(user_id, asset, free, freeze) VALUES(?, ?, 0, 0) ON CONFLICT DO NOTHING")
        .Bind(1, userId)
        .Bind(2, asset)
        .Run();
    c_.Prepare("UPDATE balances SET free = free + ? WHERE user_id = ? AND asset = ?")
        .Bind(1, delta)
        .Bind(2, userId)
        .Bind(3, asset)
        .Run();
    // Runs in the same transaction as the update, so balance and ledger line commit or roll back
    // together.
    Ledger("spending", userId, asset, delta, kind, ref, now);
  }
  void AddWallet(std::int64_t userId, const std::string& asset, std::int64_t delta, const std::string& kind,
                 const std::string& ref, std::int64_t now) override {
    // Numbered parameters let one bound delta serve both branches: it is the opening amount of a
    // new row, or is added to the stored one. With delta 50, no row becomes 50 and a row at 200
    // becomes 250.
    c_.Prepare(
          "INSERT INTO wallet_balances(user_id, asset, amount, update_time) VALUES(?1, ?2, ?3, ?4) "
          "ON CONFLICT(user_id, asset) DO UPDATE SET amount = amount + ?3, update_time = ?4")
        .Bind(1, userId)
        .Bind(2, asset)
        .Bind(3, delta)
        .Bind(4, now)
        .Run();
    Ledger("wallet", userId, asset, delta, kind, ref, now);
  }
  SpendingBalance Spending(std::int64_t userId, const std::string& asset) override {
    Stmt s = c_.Prepare("SELECT free, freeze FROM balances WHERE user_id = ? AND asset = ?");
    s.Bind(1, userId).Bind(2, asset);
    // A missing row reads as zero free and zero frozen, so callers can't tell it from an empty
    // account.
    if (!s.Step()) return {};
    return {s.Int(0), s.Int(1)};
  }
  std::map<std::string, SpendingBalance> SpendingAccounts(std::int64_t userId) override {
    Stmt q = c_.Prepare("SELECT asset, free, freeze FROM balances WHERE user_id = ?");
    q.Bind(1, userId);
    // Holds just the assets that have a row; look one up with find or accept that it may be
    // absent.
    std::map<std::string, SpendingBalance> rows;
    while (q.Step()) rows[q.Text(0)] = {q.Int(1), q.Int(2)};
    return rows;
  }
  std::vector<WalletBalanceRow> WalletBalances(std::int64_t userId) override {
    Stmt w = c_.Prepare("SELECT asset, amount, update_time FROM wallet_balances WHERE user_id = ? ORDER BY asset");
    w.Bind(1, userId);
    std::vector<WalletBalanceRow> rows;
    while (w.Step()) rows.push_back({w.Text(0), w.Int(1), w.Int(2)});
    return rows;
  }

  // ---- creatures ----

  std::int64_t InsertTolvan(std::int64_t userId, const Tolvan& t) override {
    // The columns are those of kTolvanColumns with user_id in place of id, so each bind index is
    // the ReadTolvan index plus one: name is read at 1 and bound at 2. The id in `t` is ignored,
    // and an absent tokenAddress is bound as NULL.
    Stmt s = c_.Prepare(
        "INSERT INTO tolvans(user_id, name, level, quality, category, type, image, description, balance, nft_id, "
        "token_address, token_id, mint_time, eff_min, eff_max, health, health_start, stamina_max, stamina_left, "
        "stamina_day, avatar, create_time) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    s.Bind(1, userId).Bind(2, t.name).Bind(3, t.level).Bind(4, t.quality).Bind(5, t.category).Bind(6, t.type);
    s.Bind(7, t.image).Bind(8, t.description).Bind(9, t.balance).Bind(10, t.nftId).Bind(11, t.tokenAddress);
    s.Bind(12, t.tokenId).Bind(13, t.mintTime).Bind(14, t.effMin).Bind(15, t.effMax).Bind(16, t.health);
    s.Bind(17, t.healthStart).Bind(18, t.staminaMax).Bind(19, t.staminaLeft).Bind(20, t.staminaDay);
    s.Bind(21, t.avatar).Bind(22, t.createTime);
    s.Run();
    return c_.LastInsertId();
  }
  void SetTolvanIdentity(std::int64_t tolvanId, const std::string& name) override {
    // ?1 is both the row to find and the value to store: record 42 gets nft_id 42 and token_id 42.
    // The id must therefore exist already, which puts this call after InsertTolvan.
    c_.Prepare("UPDATE tolvans SET nft_id = ?1, token_id = ?1, name = ?2 WHERE id = ?1")
        .Bind(1, tolvanId)
        .Bind(2, name)
        .Run();
  }
  std::optional<Tolvan> TolvanInUse(std::int64_t userId) override {
    // Static for more than speed: the connection's statement cache is keyed by the text's pointer,
    // so the text needs one lasting address. A string built per call would leave cache entries
    // pointing at freed memory.
    static const std::string sql = std::string("SELECT ") + kTolvanColumns +
                                   " FROM tolvans WHERE id = (SELECT using_tolvan FROM users WHERE id = ?) AND "
                                   "user_id = ?";
    Stmt s = c_.Prepare(sql.c_str());
    // The same user is bound twice: once to find the chosen creature, once to require that it
    // belongs to that user.
    s.Bind(1, userId).Bind(2, userId);
    if (!s.Step()) return std::nullopt;
    return ReadTolvan(s);
  }
  std::vector<Tolvan> Tolvans(std::int64_t userId) override {
    static const std::string sql =
        std::string("SELECT ") + kTolvanColumns + " FROM tolvans WHERE user_id = ? ORDER BY id";
    Stmt q = c_.Prepare(sql.c_str());
    q.Bind(1, userId);
    std::vector<Tolvan> list;
    while (q.Step()) list.push_back(ReadTolvan(q));
    return list;
  }
  std::optional<std::int64_t> OwnedTolvan(std::int64_t userId, const std::string& identity) override {
    // The SQL counterpart of Tolvan::ID(). A creature with a token address is found by that
    // address alone, never by its record id. The id is compared as text, so "7" finds record 7
    // while "07" finds nothing.
    Stmt q = c_.Prepare(
        "SELECT id FROM tolvans WHERE user_id = ?1 AND "
        "(token_address = ?2 OR (token_address IS NULL AND CAST(id AS TEXT) = ?2))");
    q.Bind(1, userId).Bind(2, identity);
    return OptInt(q);
  }
  void SetStamina(std::int64_t tolvanId, std::int64_t left, std::int64_t day) override {
    c_.Prepare("UPDATE tolvans SET stamina_left = ?, stamina_day = ? WHERE id = ?")
        .Bind(1, left)
        .Bind(2, day)
        .Bind(3, tolvanId)
        .Run();
  }
  void RefillStamina(std::int64_t tolvanId, std::int64_t day) override {
    // Copies the maximum from the row itself, so the caller needn't read the creature first as it
    // would for SetStamina.
    c_.Prepare("UPDATE tolvans SET stamina_left = stamina_max, stamina_day = ? WHERE id = ?")
        .Bind(1, day)
        .Bind(2, tolvanId)
        .Run();
  }
  void RestartHealth(std::int64_t tolvanId, std::int64_t now) override {
    c_.Prepare("UPDATE tolvans SET health_start = ? WHERE id = ?").Bind(1, now).Bind(2, tolvanId).Run();
  }

  // ---- orders ----

  std::optional<std::int64_t> LastOrderTime(std::int64_t userId, const std::string& productId) override {
    // Yields nullopt when the user never ordered this product, because MAX over no rows is NULL.
    Stmt last = c_.Prepare("SELECT MAX(create_time) FROM orders WHERE user_id = ? AND product_id = ?");
    last.Bind(1, userId).Bind(2, productId);
    return OptInt(last);
  }
  void InsertOrder(const Order& o) override {
    // Currency, quantity, status and fee are literals, so eight values fill twelve columns:
    // properties binds at 5, and the one order time fills both create_time and update_time.
    c_.Prepare(
          "INSERT INTO orders(order_id, user_id, product_id, price, currency, quantity, status, properties, fee, "
          "tolvan_id, create_time, update_time) VALUES(?, ?, ?, ?, 'QVT', 1, 1, ?, 0, ?, ?, ?)")
        .Bind(1, o.orderId)
        .Bind(2, o.userId)
        .Bind(3, o.productId)
        .Bind(4, o.price)
        .Bind(5, o.properties)
        .Bind(6, o.tolvanId)
        .Bind(7, o.time)
        .Bind(8, o.time)
        .Run();
  }

  // ---- tasks ----

  TaskRound CurrentRound(std::int64_t userId, std::int64_t taskId) override {
    // The two plain placeholders take numbers 1 and 2, which the subquery reuses. With seven
    // records in cycle 1 and three in cycle 2 the result is cycle 2, three claimed, and the latest
    // time of those three. GROUP BY matters when there are no records: it gives no row instead of
    // a row with NULLs, and the round stays all zeros.
    Stmt q = c_.Prepare(
        "SELECT cycle, COUNT(*), MAX(update_time) FROM task_records WHERE user_id = ? AND task_id = ? "
        "AND cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = ?1 AND task_id = ?2) GROUP BY cycle");
    q.Bind(1, userId).Bind(2, taskId);
    TaskRound round;
    if (q.Step()) round = {q.Int(0), q.Int(1), q.Int(2)};
    return round;
  }
  void InsertTaskRecord(const std::string& recordId, std::int64_t userId, std::int64_t taskId, std::int64_t cycle,
                        std::int64_t subId, std::int64_t now) override {
    // The caller chooses the cycle. Writing a higher one than before starts a new round, since
    // CurrentRound and RoundRecords look at the highest cycle only.
    c_.Prepare(
          "INSERT INTO task_records(record_id, user_id, task_id, cycle, sub_id, progress, status, update_time) "
          "VALUES(?, ?, ?, ?, ?, 1, 1, ?)")
        .Bind(1, recordId)
        .Bind(2, userId)
        .Bind(3, taskId)
        .Bind(4, cycle)
        .Bind(5, subId)
        .Bind(6, now)
        .Run();
  }
  std::vector<TaskRecordRow> RoundRecords(std::int64_t userId, std::int64_t taskId, std::int64_t pageSize,
                                          std::int64_t pageStart, std::int64_t* count) override {
    // COUNT(*) OVER () is worked out before LIMIT applies, so each row carries the round's full
    // count. With seven records, page size 5 and start 5, two rows come back and the count is 7.
    Stmt q = c_.Prepare(
        "SELECT record_id, sub_id, progress, update_time, status, COUNT(*) OVER () FROM task_records "
        "WHERE user_id = ?1 AND task_id = ?2 AND "
        "cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = ?1 AND task_id = ?2) "
        "ORDER BY sub_id LIMIT ?3 OFFSET ?4");
    q.Bind(1, userId).Bind(2, taskId).Bind(3, pageSize).Bind(4, pageStart);
    std::vector<TaskRecordRow> rows;
    *count = 0;
    while (q.Step()) {
      rows.push_back({q.Text(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4)});
      *count = q.Int(5);
    }
    if (rows.empty()) {  // a page past the end still tells the count
      // Without a row there is nothing to carry the window count: seven records read from offset
      // 10 give an empty page, and this query still reports 7. With no records at all it reports
      // 0.
      Stmt n = c_.Prepare(
          "SELECT COUNT(*) FROM task_records WHERE user_id = ?1 AND task_id = ?2 AND "
          "cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = ?1 AND task_id = ?2)");
      n.Bind(1, userId).Bind(2, taskId);
      if (n.Step()) *count = n.Int(0);
    }
    return rows;
  }

  // ---- withdrawals ----

  void InsertWithdrawal(const Withdrawal& w) override {
    // Writes the record alone and moves no balance. Done in one transaction with AddSpending or
    // AddWallet, the record and the debit stand or fall together.
    c_.Prepare(
          "INSERT INTO withdrawals(withdraw_id, user_id, asset, amount, fee, status, unread, time, description) "
          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, w.withdrawId)
        .Bind(2, w.userId)
        .Bind(3, w.asset)
        .Bind(4, w.amount)
        .Bind(5, w.fee)
        .Bind(6, w.status)
        .Bind(7, w.unread)
        .Bind(8, w.time)
        .Bind(9, w.description)
        .Run();
  }
  std::vector<Withdrawal> Withdrawals(std::int64_t userId, const std::vector<std::string>& ids,
                                      std::int64_t* count) override {
    std::vector<Withdrawal> list;
    // Shared by both queries below, so their SELECT lists must stay identical in order. The user
    // id comes from the argument because both queries filter on it, and fee isn't selected, so it
    // keeps its default of 0.
    auto add = [&](Stmt& q) {
      while (q.Step()) {
        Withdrawal w;
        w.withdrawId = q.Text(0);
        w.userId = userId;
        w.time = q.Int(1);
        w.amount = q.Int(2);
        w.asset = q.Text(3);
        w.status = q.Int(4);
        w.unread = q.Int(5);
        w.description = q.Text(6);
        list.push_back(std::move(w));
      }
    };
    if (ids.empty()) {
      Stmt q = c_.Prepare(
          "SELECT withdraw_id, time, amount, asset, status, unread, description FROM withdrawals "
          "WHERE user_id = ? ORDER BY seq DESC LIMIT 500");
      q.Bind(1, userId);
      add(q);
      // Counted separately because the list is capped: a user with 620 withdrawals gets 500 rows
      // and a count of 620.
      Stmt n = c_.Prepare("SELECT COUNT(*) FROM withdrawals WHERE user_id = ?");
      n.Bind(1, userId);
      *count = n.Step() ? n.Int(0) : static_cast<std::int64_t>(list.size());
    } else {
      // The result follows the order of `ids`. Unknown ids and those of other users add nothing,
      // while an id given twice is listed and counted twice.
      for (const auto& id : ids) {
        // Declared inside the loop on purpose: the statement is a cached one, and its destructor
        // resets it before the next id is bound.
        Stmt q = c_.Prepare(
            "SELECT withdraw_id, time, amount, asset, status, unread, description FROM withdrawals "
            "WHERE user_id = ? AND withdraw_id = ?");
        q.Bind(1, userId).Bind(2, id);
        add(q);
      }
      *count = static_cast<std::int64_t>(list.size());
    }
    return list;
  }
  std::int64_t MarkRead(std::int64_t userId, const std::vector<std::string>& ids) override {
    if (ids.empty()) {
      // The test on unread keeps rows already read out of the update, so Changes() gives the
      // number that really switched.
      c_.Prepare("UPDATE withdrawals SET unread = 0 WHERE user_id = ? AND unread != 0").Bind(1, userId).Run();
      return c_.Changes();
    }
    std::int64_t changed = 0;
    for (const auto& id : ids) {
      c_.Prepare("UPDATE withdrawals SET unread = 0 WHERE user_id = ? AND withdraw_id = ? AND unread != 0")
          .Bind(1, userId)
          .Bind(2, id)
          .Run();
      // Changes() covers the latest statement only, so it is added up after each one. For ids A,
      // B, A with A unread and B read, the sum is 1 + 0 + 0 = 1.
      changed += c_.Changes();
    }
    return changed;
  }

 private:
  // Reached through AddSpending and AddWallet, the two methods here that alter an existing
  // balance. As OpenAccounts starts at zero, the deltas per user, account and asset add up to what
  // these methods made of the balance. A new method that moves money has to call this too.
  void Ledger(const char* account, std::int64_t userId, const std::string& asset, std::int64_t delta,
              const std::string& kind, const std::string& ref, std::int64_t now) {
    c_.Prepare("INSERT INTO ledger(user_id, account, asset, delta, kind, ref, time) VALUES(?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, userId)
        .Bind(2, account)
        .Bind(3, asset)
        .Bind(4, delta)
        .Bind(5, kind)
        .Bind(6, ref)
        .Bind(7, now)
        .Run();
  }

  // Borrowed, not owned: it is valid only during the Database call that supplied it, so a
  // transaction object must not be kept after the work returns.
  Connection& c_;
};

}  // namespace

// Each user row holds one sealed key, so counting users counts wallets.
std::int64_t SqliteStore::Wallets() {
  return db_.Read([](Connection& c) {
    Stmt s = c.Prepare("SELECT COUNT(*) FROM users");
    return s.Step() ? s.Int(0) : 0;
  });
}

// An exception from `work` passes through to Database::Write, which rolls back and rethrows it.
// `work` must not start another write on this store: the writer mutex is already held by this
// thread and isn't recursive.
void SqliteStore::RunWrite(const std::function<void(StoreTransaction&)>& work) {
  db_.Write([&](Connection& c) {
    SqliteTransaction t(c);
    work(t);
  });
}

// Hands out the same class as RunWrite, so the write methods can be called but must not be: they
// would run without the writer lock, and without a rollback if `work` throws.
void SqliteStore::RunRead(const std::function<void(StoreTransaction&)>& work) {
  db_.Read([&](Connection& c) {
    SqliteTransaction t(c);
    work(t);
  });
}

}  // namespace backend
