/*
 * Carries out the store's reads and writes as parameterised statements on one PostgreSQL
 * connection, `c_`, and turns the rows into plain structs. No method here begins, commits or
 * retries a transaction: PgStore sets those bounds and may run a piece of work again, so results
 * of a failed run must not be kept. A row that is not found comes back as nullopt, a default value
 * or an empty list, not as an error. A new creature takes two steps: InsertTolvan yields the id,
 * then SetTolvanIdentity writes it into the row.
 */
#include "backend/PgTransaction.h"

namespace backend {

namespace {

// The order is a contract with ReadTolvan, which reads by position: id is column 0 and create_time
// column 21. A column put in the middle shifts every later index there. Being a string literal,
// the list joins the neighbouring SQL text at compile time.
#define TOLVAN_COLUMNS                                                                                           \
  "id, name, level, quality, category, type, image, description, balance, nft_id, token_address, token_id, " \
  "mint_time, eff_min, eff_max, health, health_start, stamina_max, stamina_left, stamina_day, avatar, create_time"

Tolvan ReadTolvan(const PgRows& r, int i) {
  Tolvan t;
  t.id = r.Int(i, 0);
  t.name = r.Text(i, 1);
  t.level = r.Int(i, 2);
  t.quality = r.Int(i, 3);
  t.category = r.Int(i, 4);
  t.type = r.Int(i, 5);
  t.image = r.Text(i, 6);
  t.description = r.Text(i, 7);
  t.balance = r.Int(i, 8);
  t.nftId = r.Int(i, 9);
  t.tokenAddress = r.OptText(i, 10);
  t.tokenId = r.Int(i, 11);
  t.mintTime = r.Int(i, 12);
  t.effMin = r.Int(i, 13);
  t.effMax = r.Int(i, 14);
  t.health = r.Int(i, 15);
  t.healthStart = r.Int(i, 16);
  t.staminaMax = r.Int(i, 17);
  t.staminaLeft = r.Int(i, 18);
  t.staminaDay = r.Int(i, 19);
  t.avatar = r.Text(i, 20);
  t.createTime = r.Int(i, 21);
  return t;
}

// The first column of the first row, when there is one and it is not NULL.
std::optional<std::int64_t> OptInt(const PgRows& r) {
  // Empty is tested first because row 0 can be read only when it exists. The NULL test serves the
  // MAX queries: an aggregate without GROUP BY gives one row even when nothing matched, holding
  // NULL.
  if (r.Empty() || r.IsNull(0, 0)) return std::nullopt;
  return r.Int(0, 0);
}

}  // namespace

// ---- sessions ----

void PgTransaction::InsertSession(const std::string& tokenHash, std::int64_t userId, std::int64_t createdAt,
                                  std::int64_t expiresAt) {
  c_.Run("INSERT INTO sessions(token_hash, user_id, created_at, expires_at) VALUES($1, $2, $3, $4)",
         {tokenHash, userId, createdAt, expiresAt});
}

void PgTransaction::DeleteSession(const std::string& tokenHash) {
  c_.Run("DELETE FROM sessions WHERE token_hash = $1", {tokenHash});
}

std::optional<std::int64_t> PgTransaction::SessionUser(const std::string& tokenHash, std::int64_t now) {
  // The comparison is strict: a session with expires_at 1000 is valid at 999 and gone at 1000.
  // Expired rows are filtered out here, not deleted.
  return OptInt(c_.Run("SELECT user_id FROM sessions WHERE token_hash = $1 AND expires_at > $2", {tokenHash, now}));
}

// ---- users ----

std::int64_t PgTransaction::InsertUser(const NewUser& u) {
  PgRows r = c_.Run(
      "INSERT INTO users(address, mnemonic_hash, private_key, gid, country, timezone, name, avatar, created_at) "
      "VALUES($1, $2, $3, $4, $5, $6, '', 'avatar_1.png', $7) RETURNING id",
      {u.address, u.mnemonicHash, u.sealedKey, u.gid, u.country, u.timezone, u.createdAt});
  return r.Int(0, 0);
}

std::optional<UserAccount> PgTransaction::Account(std::int64_t userId) {
  PgRows u = c_.Run("SELECT address, name, email, avatar, gid, country, timezone FROM users WHERE id = $1", {userId});
  if (u.Empty()) return std::nullopt;
  // Filled by position, so the SELECT list and the member order of UserAccount must stay in step.
  // Only the email may be NULL.
  return UserAccount{u.Text(0, 0), u.Text(0, 1), u.OptText(0, 2), u.Text(0, 3), u.Int(0, 4), u.Text(0, 5), u.Text(0, 6)};
}

std::optional<std::int64_t> PgTransaction::UserByMnemonicHash(const std::string& hash) {
  return OptInt(c_.Run("SELECT id FROM users WHERE mnemonic_hash = $1", {hash}));
}

std::optional<std::int64_t> PgTransaction::UserByEmail(const std::string& email) {
  return OptInt(c_.Run("SELECT id FROM users WHERE email = $1", {email}));
}

std::optional<std::int64_t> PgTransaction::UserByAddress(const std::string& address) {
  // Addresses compare without regard to case (ASCII hex), as on SQLite's NOCASE.
  return OptInt(c_.Run("SELECT id FROM users WHERE lower(address) = lower($1)", {address}));
}

std::optional<SealedKey> PgTransaction::Key(std::int64_t userId) {
  PgRows u = c_.Run("SELECT address, private_key FROM users WHERE id = $1", {userId});
  if (u.Empty()) return std::nullopt;
  return SealedKey{u.Text(0, 0), u.Bytes(0, 1)};
}

void PgTransaction::SetName(std::int64_t userId, const std::string& name) {
  c_.Run("UPDATE users SET name = $1 WHERE id = $2", {name, userId});
}

void PgTransaction::SetEmail(std::int64_t userId, const std::string& email) {
  c_.Run("UPDATE users SET email = $1 WHERE id = $2", {email, userId});
}

void PgTransaction::SetAvatar(std::int64_t userId, const std::string& file) {
  c_.Run("UPDATE users SET avatar = $1 WHERE id = $2", {file, userId});
}

// The owner is not compared here. TolvanInUse does that when it reads the choice back, so another
// user's creature yields nullopt there.
void PgTransaction::SetUsingTolvan(std::int64_t userId, std::int64_t tolvanId) {
  c_.Run("UPDATE users SET using_tolvan = $1 WHERE id = $2", {tolvanId, userId});
}

// ---- verification codes ----

std::optional<VerifyCode> PgTransaction::LiveCode(std::int64_t userId, const std::string& email,
                                                  const std::string& type, std::int64_t now) {
  // A code is live while it is unused and expires_at lies after `now`. Email and type must match
  // too, so a code made for one type is not found under another. Of several live codes the highest
  // id wins.
  PgRows q = c_.Run(
      "SELECT id, code FROM verify_codes WHERE user_id = $1 AND email = $2 AND type = $3 AND used = 0 "
      "AND expires_at > $4 ORDER BY id DESC LIMIT 1",
      {userId, email, type, now});
  if (q.Empty()) return std::nullopt;
  return VerifyCode{q.Int(0, 0), q.Text(0, 1)};
}

void PgTransaction::UseUpCode(std::int64_t codeId) {
  c_.Run("UPDATE verify_codes SET used = 1 WHERE id = $1", {codeId});
}

void PgTransaction::CountWrongGuess(std::int64_t codeId, int maxAttempts) {
  // Both expressions read the row as it was before the UPDATE, so each needs its own + 1. With
  // maxAttempts 5, a row at 3 becomes 4 and stays usable; a row at 4 becomes 5 and is marked used,
  // after which LiveCode skips it.
  c_.Run(
      "UPDATE verify_codes SET attempts = attempts + 1, used = CASE WHEN attempts + 1 >= $1 THEN 1 ELSE 0 END "
      "WHERE id = $2",
      {maxAttempts, codeId});
}

std::optional<std::int64_t> PgTransaction::LastCodeTime(std::int64_t userId) {
  // Used and expired codes count as well, whatever their type. A user without codes gets nullopt
  // through the NULL that MAX returns.
  return OptInt(c_.Run("SELECT MAX(created_at) FROM verify_codes WHERE user_id = $1", {userId}));
}

void PgTransaction::InsertCode(std::int64_t userId, const std::string& email, const std::string& type,
                               const std::string& code, std::int64_t createdAt, std::int64_t expiresAt) {
  c_.Run(
      "INSERT INTO verify_codes(user_id, email, type, code, created_at, expires_at) VALUES($1, $2, $3, $4, $5, $6)",
      {userId, email, type, code, createdAt, expiresAt});
}

// ---- balances ----

void PgTransaction::OpenAccounts(std::int64_t userId, std::int64_t now) {
  // Spending accounts are opened for both assets, the wallet row for USDC only; AddWallet opens
  // others at their first change. "freeze" is quoted because it is a reserved word in PostgreSQL.
  for (const char* asset : {"QVT", "USDC"})
    c_.Run("INSERT INTO balances(user_id, asset, free, \"freeze\") VALUES($1, $2, 0, 0)", {userId, asset});
  c_.Run("INSERT INTO wallet_balances(user_id, asset, amount, update_time) VALUES($1, 'USDC', 0, $2)", {userId, now});
}

// PostgreSQL runs the data-modifying parts of a WITH to the end even when the main statement never
// reads them, so `opened` takes effect although the ledger INSERT does not mention it. RETURNING 1
// tells `opened` whether the UPDATE hit a row: a balance of 200 with delta 50 becomes 250 and
// nothing is opened, while a missing account starts at 50. An error in one part undoes all three.
void PgTransaction::AddSpending(std::int64_t userId, const std::string& asset, std::int64_t delta,
                                const std::string& kind, const std::string& ref, std::int64_t now) {
  // One round trip: the change, the account's row when it has none yet, and the ledger line.
  // The new row starts at `delta` itself (a CHECK holds for the row an INSERT proposes), so a
  // negative change of a missing account fails as an UPDATE below zero does.
  c_.Run(
      "WITH changed AS (UPDATE balances SET free = free + $3 WHERE user_id = $1 AND asset = $2 RETURNING 1), "
      "opened AS (INSERT INTO balances(user_id, asset, free, \"freeze\") "
      "SELECT $1, $2, $3, 0 WHERE NOT EXISTS (SELECT 1 FROM changed)) "
      "INSERT INTO ledger(user_id, account, asset, delta, kind, ref, time) VALUES($1, 'spending', $2, $3, $4, $5, $6)",
      {userId, asset, delta, kind, ref, now});
}

// $6 serves as update_time of the balance and as time of the ledger line, so both carry the same
// moment.
void PgTransaction::AddWallet(std::int64_t userId, const std::string& asset, std::int64_t delta,
                              const std::string& kind, const std::string& ref, std::int64_t now) {
  // As AddSpending: one round trip.
  c_.Run(
      "WITH changed AS (UPDATE wallet_balances SET amount = amount + $3, update_time = $6 "
      "WHERE user_id = $1 AND asset = $2 RETURNING 1), "
      "opened AS (INSERT INTO wallet_balances(user_id, asset, amount, update_time) "
      "SELECT $1, $2, $3, $6 WHERE NOT EXISTS (SELECT 1 FROM changed)) "
      "INSERT INTO ledger(user_id, account, asset, delta, kind, ref, time) VALUES($1, 'wallet', $2, $3, $4, $5, $6)",
      {userId, asset, delta, kind, ref, now});
}

SpendingBalance PgTransaction::Spending(std::int64_t userId, const std::string& asset) {
  PgRows s = c_.Run("SELECT free, \"freeze\" FROM balances WHERE user_id = $1 AND asset = $2", {userId, asset});
  if (s.Empty()) return {};
  return {s.Int(0, 0), s.Int(0, 1)};
}

std::map<std::string, SpendingBalance> PgTransaction::SpendingAccounts(std::int64_t userId) {
  PgRows q = c_.Run("SELECT asset, free, \"freeze\" FROM balances WHERE user_id = $1", {userId});
  std::map<std::string, SpendingBalance> rows;
  for (int i = 0; i < q.Count(); ++i) rows[q.Text(i, 0)] = {q.Int(i, 1), q.Int(i, 2)};
  return rows;
}

std::vector<WalletBalanceRow> PgTransaction::WalletBalances(std::int64_t userId) {
  // COLLATE "C" sorts by byte value, so the order does not depend on the locale of the database.
  PgRows w = c_.Run(
      "SELECT asset, amount, update_time FROM wallet_balances WHERE user_id = $1 ORDER BY asset COLLATE \"C\"",
      {userId});
  std::vector<WalletBalanceRow> rows;
  for (int i = 0; i < w.Count(); ++i) rows.push_back({w.Text(i, 0), w.Int(i, 1), w.Int(i, 2)});
  return rows;
}

// ---- creatures ----

std::int64_t PgTransaction::InsertTolvan(std::int64_t userId, const Tolvan& t) {
  // The 22 parameters are the owner, then the columns of TOLVAN_COLUMNS without id, in the same
  // order; a new column must go into the names, placeholders and values alike. t.id is ignored,
  // since the database assigns it.
  PgRows r = c_.Run(
      "INSERT INTO tolvans(user_id, name, level, quality, category, type, image, description, balance, nft_id, "
      "token_address, token_id, mint_time, eff_min, eff_max, health, health_start, stamina_max, stamina_left, "
      "stamina_day, avatar, create_time) VALUES($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12,$13,$14,$15,$16,$17,$18,"
      "$19,$20,$21,$22) RETURNING id",
      {userId, t.name, t.level, t.quality, t.category, t.type, t.image, t.description, t.balance, t.nftId,
       t.tokenAddress, t.tokenId, t.mintTime, t.effMin, t.effMax, t.health, t.healthStart, t.staminaMax,
       t.staminaLeft, t.staminaDay, t.avatar, t.createTime});
  return r.Int(0, 0);
}

// Needs the id that InsertTolvan returned. One parameter fills three places: for creature 42,
// nft_id and token_id become 42 in the row with id 42.
void PgTransaction::SetTolvanIdentity(std::int64_t tolvanId, const std::string& name) {
  c_.Run("UPDATE tolvans SET nft_id = $1, token_id = $1, name = $2 WHERE id = $1", {tolvanId, name});
}

std::optional<Tolvan> PgTransaction::TolvanInUse(std::int64_t userId) {
  // The outer user_id test ties the choice to its owner. When using_tolvan is NULL or names a row
  // that is gone, nothing matches and the result is nullopt.
  PgRows s = c_.Run("SELECT " TOLVAN_COLUMNS
                    " FROM tolvans WHERE id = (SELECT using_tolvan FROM users WHERE id = $1) AND user_id = $1",
                    {userId});
  if (s.Empty()) return std::nullopt;
  return ReadTolvan(s, 0);
}

std::vector<Tolvan> PgTransaction::Tolvans(std::int64_t userId) {
  PgRows q = c_.Run("SELECT " TOLVAN_COLUMNS " FROM tolvans WHERE user_id = $1 ORDER BY id", {userId});
  std::vector<Tolvan> list;
  for (int i = 0; i < q.Count(); ++i) list.push_back(ReadTolvan(q, i));
  return list;
}

std::optional<std::int64_t> PgTransaction::OwnedTolvan(std::int64_t userId, const std::string& identity) {
  // "42" finds creature 42 only while its token_address is NULL; after that the address is its
  // identity. The id is cast to text, not the input to a number, so an identity that is no number
  // fails to match instead of raising an error.
  return OptInt(c_.Run(
      "SELECT id FROM tolvans WHERE user_id = $1 AND "
      "(token_address = $2 OR (token_address IS NULL AND CAST(id AS TEXT) = $2))",
      {userId, identity}));
}

void PgTransaction::SetStamina(std::int64_t tolvanId, std::int64_t left, std::int64_t day) {
  c_.Run("UPDATE tolvans SET stamina_left = $1, stamina_day = $2 WHERE id = $3", {left, day, tolvanId});
}

// The maximum comes from the row itself, so the caller need not read the creature first.
void PgTransaction::RefillStamina(std::int64_t tolvanId, std::int64_t day) {
  c_.Run("UPDATE tolvans SET stamina_left = stamina_max, stamina_day = $1 WHERE id = $2", {day, tolvanId});
}

void PgTransaction::RestartHealth(std::int64_t tolvanId, std::int64_t now) {
  c_.Run("UPDATE tolvans SET health_start = $1 WHERE id = $2", {now, tolvanId});
}

// ---- orders ----

std::optional<std::int64_t> PgTransaction::LastOrderTime(std::int64_t userId, const std::string& productId) {
  return OptInt(
      c_.Run("SELECT MAX(create_time) FROM orders WHERE user_id = $1 AND product_id = $2", {userId, productId}));
}

void PgTransaction::InsertOrder(const Order& o) {
  // $7 is used twice, so a new order has equal create_time and update_time. Currency, quantity,
  // status and fee are fixed in the SQL, not taken from `o`.
  c_.Run(
      "INSERT INTO orders(order_id, user_id, product_id, price, currency, quantity, status, properties, fee, "
      "tolvan_id, create_time, update_time) VALUES($1, $2, $3, $4, 'QVT', 1, 1, $5, 0, $6, $7, $7)",
      {o.orderId, o.userId, o.productId, o.price, o.properties, o.tolvanId, o.time});
}

// ---- tasks ----

TaskRound PgTransaction::CurrentRound(std::int64_t userId, std::int64_t taskId) {
  // The current round is the highest cycle: with 7 records in cycle 1 and 3 in cycle 2, the result
  // is cycle 2 with count 3. GROUP BY yields no row for a user without records, so `round` keeps
  // its defaults.
  PgRows q = c_.Run(
      "SELECT cycle, COUNT(*), MAX(update_time) FROM task_records WHERE user_id = $1 AND task_id = $2 "
      "AND cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = $1 AND task_id = $2) GROUP BY cycle",
      {userId, taskId});
  TaskRound round;
  if (!q.Empty()) round = {q.Int(0, 0), q.Int(0, 1), q.Int(0, 2)};
  return round;
}

void PgTransaction::InsertTaskRecord(const std::string& recordId, std::int64_t userId, std::int64_t taskId,
                                     std::int64_t cycle, std::int64_t subId, std::int64_t now) {
  c_.Run(
      "INSERT INTO task_records(record_id, user_id, task_id, cycle, sub_id, progress, status, update_time) "
      "VALUES($1, $2, $3, $4, $5, 1, 1, $6)",
      {recordId, userId, taskId, cycle, subId, now});
}

std::vector<TaskRecordRow> PgTransaction::RoundRecords(std::int64_t userId, std::int64_t taskId,
                                                       std::int64_t pageSize, std::int64_t pageStart,
                                                       std::int64_t* count) {
  // COUNT(*) OVER () is computed before LIMIT and OFFSET apply, so each row carries the size of
  // the whole round. With 7 records, pageSize 3 and pageStart 3, three rows come back and *count
  // is 7.
  PgRows q = c_.Run(
      "SELECT record_id, sub_id, progress, update_time, status, COUNT(*) OVER () FROM task_records "
      "WHERE user_id = $1 AND task_id = $2 AND "
      "cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = $1 AND task_id = $2) "
      "ORDER BY sub_id LIMIT $3 OFFSET $4",
      {userId, taskId, pageSize, pageStart});
  std::vector<TaskRecordRow> rows;
  *count = 0;
  for (int i = 0; i < q.Count(); ++i) {
    rows.push_back({q.Text(i, 0), q.Int(i, 1), q.Int(i, 2), q.Int(i, 3), q.Int(i, 4)});
    *count = q.Int(i, 5);
  }
  if (rows.empty()) {  // a page past the end still tells the count
    // With pageStart 9 and 7 records, no row carries the total, so this query supplies the 7.
    PgRows n = c_.Run(
        "SELECT COUNT(*) FROM task_records WHERE user_id = $1 AND task_id = $2 AND "
        "cycle = (SELECT MAX(cycle) FROM task_records WHERE user_id = $1 AND task_id = $2)",
        {userId, taskId});
    if (!n.Empty()) *count = n.Int(0, 0);
  }
  return rows;
}

// ---- withdrawals ----

void PgTransaction::InsertWithdrawal(const Withdrawal& w) {
  c_.Run(
      "INSERT INTO withdrawals(withdraw_id, user_id, asset, amount, fee, status, unread, time, description) "
      "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9)",
      {w.withdrawId, w.userId, w.asset, w.amount, w.fee, w.status, w.unread, w.time, w.description});
}

std::vector<Withdrawal> PgTransaction::Withdrawals(std::int64_t userId, const std::vector<std::string>& ids,
                                                   std::int64_t* count) {
  std::vector<Withdrawal> list;
  // The queries below must select these seven columns in this order. The user id comes from the
  // argument, since they filter on it; the fee is not filled in.
  auto add = [&](const PgRows& q) {
    for (int i = 0; i < q.Count(); ++i) {
      Withdrawal w;
      w.withdrawId = q.Text(i, 0);
      w.userId = userId;
      w.time = q.Int(i, 1);
      w.amount = q.Int(i, 2);
      w.asset = q.Text(i, 3);
      w.status = q.Int(i, 4);
      w.unread = q.Int(i, 5);
      w.description = q.Text(i, 6);
      list.push_back(std::move(w));
    }
  };
  if (ids.empty()) {
    // The list stops at the newest 500, but *count covers them all: 620 withdrawals give 500 rows
    // and a count of 620.
    add(c_.Run(
        "SELECT withdraw_id, time, amount, asset, status, unread, description FROM withdrawals "
        "WHERE user_id = $1 ORDER BY seq DESC LIMIT 500",
        {userId}));
    PgRows n = c_.Run("SELECT COUNT(*) FROM withdrawals WHERE user_id = $1", {userId});
    *count = n.Empty() ? static_cast<std::int64_t>(list.size()) : n.Int(0, 0);
  } else {
    // Results follow the order of `ids`. An id that is unknown or belongs to another user adds
    // nothing, so *count can be below ids.size().
    for (const auto& id : ids) {
      add(c_.Run(
          "SELECT withdraw_id, time, amount, asset, status, unread, description FROM withdrawals "
          "WHERE user_id = $1 AND withdraw_id = $2",
          {userId, id}));
    }
    *count = static_cast<std::int64_t>(list.size());
  }
  return list;
}

std::int64_t PgTransaction::MarkRead(std::int64_t userId, const std::vector<std::string>& ids) {
  // An empty list means every withdrawal of the user, as in Withdrawals, so a caller with nothing
  // to mark must not call this.
  if (ids.empty()) {
    return c_.Run("UPDATE withdrawals SET unread = 0 WHERE user_id = $1 AND unread != 0", {userId}).Changed();
  }
  std::int64_t changed = 0;
  for (const auto& id : ids) {
    // The test on unread keeps rows already read out of the count, so an id listed twice counts
    // once and a repeated call returns 0.
    changed += c_.Run("UPDATE withdrawals SET unread = 0 WHERE user_id = $1 AND withdraw_id = $2 AND unread != 0",
                      {userId, id})
                   .Changed();
  }
  return changed;
}

}  // namespace backend
