// "assets:*" and "withdraw:*": the spending account, the QVT to USDC exchange, withdrawals
// to the wallet and their records.
#include <algorithm>
#include <regex>

#include "backend/Amount.h"
#include "backend/Endpoints.h"
#include "backend/Rules.h"
#include "protocol/WithdrawRecords.h"

namespace backend::endpoints {

namespace {

const char* kBadAmount = "The amount must be a positive decimal number with at most 8 decimals";
const char* kBadIds = "ids must be up to 100 withdrawal ids joined with \",\"";

// "ids": withdrawal ids joined with ","; empty = all of the user's records.
std::optional<std::vector<std::string>> ParseIds(const std::string& text) {
  // Two different results matter to the callers: an empty list is valid input, while none means
  // the text was malformed and becomes a WD003 refusal.
  std::vector<std::string> ids;
  if (text.empty()) return ids;
  static const std::regex id(R"(^WD[0-9a-f]{16}$)");
  std::size_t start = 0;
  // Each pass takes the text up to the next comma. An empty part fails the pattern, so "a,,b"
  // forms and a trailing comma are rejected as a whole rather than skipped. Duplicates are kept.
  for (;;) {
    std::size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!std::regex_match(part, id)) return std::nullopt;
    ids.push_back(part);
    // Checked after the push, so 100 ids pass and the 101st rejects the whole text.
    if (ids.size() > 100) return std::nullopt;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

}  // namespace

// Both assets are listed in a fixed order, whatever rows the store returns, so the answer has the
// same two entries for every user.
Json AssetsBalance(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    std::map<std::string, SpendingBalance> rows = t.SpendingAccounts(ctx.userId);
    std::vector<WithdrawAssetsBalanceData> list;
    int order = 0;
    for (const char* asset : {"QVT", "USDC"}) {
      // operator[] on the local map adds a value-initialized entry when the user has no row for
      // this asset, so no separate lookup test is needed.
      auto [free, freeze] = rows[asset];
      std::string lower = asset;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      WithdrawAssetsBalanceData d;
      d.assetsType = asset;
      // The total includes the frozen part. Spending checks elsewhere in these handlers compare
      // with the free part alone.
      d.balance = FormatAmount(free + freeze);
      d.order = ++order;
      d.free = FormatAmount(free);
      d.freeze = FormatAmount(freeze);
      d.icon = ctx.req.imageBase + "/props/icon_" + lower + ".png";
      d.toUsd = UsdValue(asset, free + freeze);
      list.push_back(std::move(d));
    }
    return Ok<WithdrawAssetsBalanceResult>(std::move(list));
  });
}

Json AssetsExchangeRate(Context& ctx) {
  const std::string& from = ctx.Field("from");
  const std::string& to = ctx.Field("to");
  if (from != "QVT" || to != "USDC") return Refuse("AS001", "Only QVT can be exchanged, into USDC");
  // The rate is what one whole QVT yields, in USDC units. With 100000000 units per whole and a
  // divisor of 10000, for example, that is 10000 units, or 0.0001 USDC.
  return Ok<WithdrawAssetsExchangeRateResult>(FormatAmount(kUnitsPerWhole / rules::kExchangeDivisor));
}

Json AssetsExchange(Context& ctx) {
  const std::string& from = ctx.Field("from");
  const std::string& amountText = ctx.Field("amount");
  const std::string& to = ctx.Field("to");
  if (from != "QVT" || to != "USDC") return Refuse("AS001", "Only QVT can be exchanged, into USDC");
  auto amount = PositiveAmount(amountText);
  if (!amount) return Refuse("AS002", kBadAmount);
  // Integer division rounds down, so a positive amount below the divisor gives 0 and is refused
  // before the store is opened.
  const std::int64_t usdc = *amount / rules::kExchangeDivisor;
  if (usdc <= 0) return Refuse("AS004", "The amount is too small: at least 0.0001 QVT");
  // The charge is computed back from the rounded result, so the user keeps the remainder. With a
  // divisor of 10000, for example, 25000 QVT units buy 2 USDC units and cost 20000; 5000 stay in
  // the account.
  const std::int64_t charged = usdc * rules::kExchangeDivisor;  // whole units of USDC only
  return ctx.store().Write([&](StoreTransaction& t) {
    // The balance is tested in the same write transaction that books the change, and before either
    // booking, so a refusal leaves both assets untouched.
    if (t.Spending(ctx.userId, "QVT").free < charged) return Refuse("AS003", "Insufficient QVT balance");
    // Both bookings carry the same reference, which ties the QVT debit to its USDC credit.
    std::string ref = RandomId("EX");
    t.AddSpending(ctx.userId, "QVT", -charged, "exchange", ref, ctx.now);
    t.AddSpending(ctx.userId, "USDC", usdc, "exchange", ref, ctx.now);
    return Ok<WithdrawAssetsExchangeResult>(FormatAmount(usdc));
  });
}

Json WithdrawQueryFee(Context& ctx) {
  const std::string& asset = ctx.Field("asset");
  const std::string& amountText = ctx.Field("amount");
  if (asset != "USDC") return Refuse("WD001", "Only USDC can be withdrawn");
  // The amount is checked only for its form. The fee is flat, so the answer is the same for every
  // valid amount, and the minimum is tested in WithdrawApply.
  if (!PositiveAmount(amountText)) return Refuse("AS002", kBadAmount);
  return Ok<WithdrawQueryFeeResult>(WithdrawQueryFeeData{FormatAmount(rules::kWithdrawFee), "USDC"});
}

Json WithdrawApply(Context& ctx) {
  const std::string& asset = ctx.Field("asset");
  const std::string& amountText = ctx.Field("amount");
  if (asset != "USDC") return Refuse("WD001", "Only USDC can be withdrawn");
  auto amount = PositiveAmount(amountText);
  if (!amount) return Refuse("AS002", kBadAmount);
  if (*amount < rules::kWithdrawMin)
    return Refuse("WD002", "The smallest withdrawal is " + FormatAmount(rules::kWithdrawMin) + " USDC");
  return ctx.store().Write([&](StoreTransaction& t) {
    // The fee is added on top of the amount: spending loses amount plus fee, while the wallet
    // receives the full amount.
    const std::int64_t total = *amount + rules::kWithdrawFee;
    if (t.Spending(ctx.userId, "USDC").free < total) {
      return Refuse("AS003", "Insufficient USDC balance for the amount plus the fee of " +
                                 FormatAmount(rules::kWithdrawFee) + " USDC");
    }
    Withdrawal w;
    // This id is also the reference of both bookings below. Its "WD" prefix is what ParseIds
    // expects when the id comes back from a client.
    w.withdrawId = RandomId("WD");
    w.userId = ctx.userId;
    w.asset = "USDC";
    w.amount = *amount;
    w.fee = rules::kWithdrawFee;
    w.status = 2;
    w.unread = 1;
    w.time = ctx.now;
    w.description = "Withdrawal of " + FormatAmount(*amount) + " USDC to the wallet";
    // The debit, the wallet credit and the record belong together in this transaction. Moving one
    // out could leave money taken without a matching credit or record.
    t.AddSpending(ctx.userId, "USDC", -total, "withdraw", w.withdrawId, ctx.now);
    t.AddWallet(ctx.userId, "USDC", *amount, "withdraw", w.withdrawId, ctx.now);
    t.InsertWithdrawal(w);
    WithdrawApplyData d;
    d.withdrawId = w.withdrawId;
    d.userId = ctx.userId;
    d.withdrawTime = ctx.now;
    d.amount = *amount;  // 64-bit in the record: units of 10^-8 USDC
    d.assetsType = "USDC";
    d.status = w.status;
    return Ok<WithdrawApplyResult>(std::move(d));
  });
}

Json WithdrawUserRecords(Context& ctx) {
  auto ids = ParseIds(ctx.Field("ids"));
  if (!ids) return Refuse("WD003", kBadIds);
  return ctx.store().Read([&](StoreTransaction& t) {
    WithdrawUserRecordsList d;
    std::vector<WithdrawUserRecordsData> list;
    // The store fills d.count through the pointer during this call, so d must exist before the
    // loop and be moved into the answer only after it.
    for (const Withdrawal& w : t.Withdrawals(ctx.userId, *ids, &d.count)) {
      WithdrawUserRecordsData r;
      r.withdrawId = w.withdrawId;
      r.userId = ctx.userId;
      r.withdrawTime = w.time;
      r.amount = FormatAmount(w.amount);
      r.assetsType = w.asset;
      r.status = w.status;
      r.unread = w.unread;
      r.description = w.description;
      list.push_back(std::move(r));
    }
    d.list = std::move(list);
    return Ok<WithdrawUserRecordsResult>(std::move(d));
  });
}

Json WithdrawUpdateUnread(Context& ctx) {
  auto ids = ParseIds(ctx.Field("ids"));
  if (!ids) return Refuse("WD003", kBadIds);
  // This runs in Write because it changes records, and it passes the caller's user id along with
  // the ids. The result of MarkRead is the answer's data.
  return ctx.store().Write(
      [&](StoreTransaction& t) { return Ok<WithdrawUpdateUnreadResult>(t.MarkRead(ctx.userId, *ids)); });
}

}  // namespace backend::endpoints
