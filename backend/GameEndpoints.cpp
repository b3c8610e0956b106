// "game:*" and "nfts:*": the creature in use, stamina, a level's earnings, the creature list.
#include "backend/Accounts.h"
#include "backend/Amount.h"
#include "backend/Endpoints.h"
#include "backend/Rules.h"
#include "protocol/GameRecords.h"

namespace backend::endpoints {

namespace {
const char* kNoneInUse = "No Tolvan is in use";
}  // namespace

Json GameGetUsingTolvan(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    auto tolvan = t.TolvanInUse(ctx.userId);
    if (!tolvan) return Refuse("SD070", kNoneInUse);
    return Ok<GameGetUsingTolvanResult>(tolvan->ID());
  });
}

// Field answers 400 for a missing "tolvan" before the store is opened. OwnedTolvan then turns the
// text into an id of this user's own creature, so nobody can put another user's creature in use.
Json GameSetUsingTolvan(Context& ctx) {
  const std::string& wanted = ctx.Field("tolvan");
  return ctx.store().Write([&](StoreTransaction& t) {
    auto id = t.OwnedTolvan(ctx.userId, wanted);
    if (!id) return Refuse("GM001", "You do not own this Tolvan");
    t.SetUsingTolvan(ctx.userId, *id);
    return Ok<GameSetUsingTolvanResult>(wanted);
  });
}

Json GameStamina(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    auto tolvan = t.TolvanInUse(ctx.userId);
    if (!tolvan) return Refuse("SD070", kNoneInUse);
    return Ok<GameStaminaResult>(StaminaLeft(*tolvan, ctx.now));
  });
}

// A won level: one stamina point for a reward in [effMin, effMax] whole QVT.
Json GameEarnedCalculation(Context& ctx) {
  // The checks, the stamina deduction and the credit share one Write callback, so a refusal
  // returns before anything has been changed.
  return ctx.store().Write([&](StoreTransaction& t) {
    auto tolvan = t.TolvanInUse(ctx.userId);
    if (!tolvan) return Refuse("SD070", kNoneInUse);
    // Health is checked before stamina, so a creature with both used up answers SD071.
    if (HealthUsedUp(*tolvan, ctx.now))
      return Refuse("SD071", "Your Tolvan's health is used up: restore it with a Potion Of Health");
    std::int64_t stamina = StaminaLeft(*tolvan, ctx.now);
    if (stamina <= 0) return Refuse("SD072", "Your Tolvan's stamina is used up for today");
    // The + 1 makes effMax itself reachable: with effMin 3 and effMax 5, RandomBelow(3) adds 0, 1
    // or 2.
    std::int64_t reward = tolvan->effMin + RandomBelow(tolvan->effMax - tolvan->effMin + 1);
    // The remaining stamina is stored with the day number of ctx.now; the division drops the time
    // of day.
    t.SetStamina(tolvan->id, stamina - 1, ctx.now / rules::kDayMs);
    // The ledger takes the amount in units, hence the factor, while the answer below carries whole
    // QVT.
    t.AddSpending(ctx.userId, "QVT", reward * kUnitsPerWhole, "earned", "tolvan:" + std::to_string(tolvan->id),
                  ctx.now);
    return Ok<GameEarnedCalculationResult>(reward);
  });
}

Json NftsMyTolvans(Context& ctx) {
  return ctx.store().Read([&](StoreTransaction& t) {
    std::vector<NFTSData> list;
    // A user without creatures gets a successful answer with an empty list, not a refusal.
    for (const Tolvan& tolvan : t.Tolvans(ctx.userId)) list.push_back(TolvanRecord(tolvan));
    return Ok<NFTSMyTolvansResult>(std::move(list));
  });
}

Json GameVpnConfig(Context& ctx) {
  (void)ctx.Find("key");
  return Ok<ConfigGameVpnConfigResult>("");
}

// The client has no record of reward records yet: always an empty list.
Json GameRewardRecords(Context&) { return Ok<NFTResult<Json>>(Json::array()); }

}  // namespace backend::endpoints
