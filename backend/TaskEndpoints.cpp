// "tasks:*": the seven-day check-in, its rewards and its records.
#include "backend/Amount.h"
#include "backend/Endpoints.h"
#include "backend/Rules.h"
#include "protocol/ShopRecords.h"

namespace backend::endpoints {

namespace {

// Indexed by day from 0, so day 1 pays 10 and day 7 pays 100; the whole round adds up to 310.
const std::int64_t kCheckInRewards[rules::kCheckInDays] = {10, 20, 30, 40, 50, 60, 100};  // whole QVT

Rewards QvtReward(std::int64_t amount) { return Rewards{"token", "QVT", std::to_string(amount)}; }

}  // namespace

// Uses nothing from the request, so the list is the same for every player and shows no progress.
Json TasksList(Context&) {
  TasksListData task;
  task.id = rules::kCheckInTaskId;
  task.name = "CheckIn7Days";
  task.type = "CheckIn";
  task.title = Title{"7-day check-in"};
  task.description = Description{"Check in once every 24 hours for seven days."};
  std::int64_t total = 0;
  std::vector<TasksListData> subs;
  for (int d = 0; d < rules::kCheckInDays; ++d) {
    total += kCheckInRewards[d];
    TasksListData sub;
    // Day ids start at 1 behind the task id times 100, so a task id of 3 would give 301 to 307.
    sub.id = rules::kCheckInTaskId * 100 + d + 1;
    sub.name = "Day" + std::to_string(d + 1);
    sub.type = "CheckInDay";
    sub.title = Title{"Day " + std::to_string(d + 1)};
    sub.description = Description{"Check-in reward of day " + std::to_string(d + 1)};
    sub.rewards = std::vector<Rewards>{QvtReward(kCheckInRewards[d])};
    sub.subTasks = std::vector<TasksListData>{};
    subs.push_back(std::move(sub));
  }
  task.rewards = std::vector<Rewards>{QvtReward(total)};
  task.subTasks = std::move(subs);
  return Ok<TasksListResult>(std::vector<TasksListData>{std::move(task)});
}

// The check and the payout share one write transaction; since writers are serialised, two
// simultaneous claims cannot both pass the time check.
Json TasksDo(Context& ctx) {
  std::int64_t taskId = ctx.IntField("taskId", INT64_MIN + 1, INT64_MAX);
  if (taskId != rules::kCheckInTaskId) return Refuse("TK001", "Unknown task");
  return ctx.store().Write([&](StoreTransaction& t) -> Json {
    TaskRound round = t.CurrentRound(ctx.userId, taskId);
    // Counts from the last claim, not by calendar day, and runs before the round is reset, so day
    // 1 of a new round also waits. Claiming late loses no progress.
    if (round.claimed > 0 && ctx.now - round.lastClaim < rules::kDayMs) {
      // Rounds up to whole minutes: 1 ms left shows as 1 min, and 60001 ms as 2 min.
      std::int64_t minutes = (rules::kDayMs - (ctx.now - round.lastClaim) + 59999) / 60000;
      return Refuse("TK002", "Already checked in: the next check-in opens in " + std::to_string(minutes / 60) +
                                 " h " + std::to_string(minutes % 60) + " min");
    }
    // After seven claims the cycle goes up by one and the day returns to 0, paying 10 again. This
    // also keeps the index below inside the reward table.
    if (round.claimed >= rules::kCheckInDays) {  // all seven days claimed: a new round begins
      ++round.cycle;
      round.claimed = 0;
    }
    const int day = static_cast<int>(round.claimed);
    const std::int64_t amount = kCheckInRewards[day] * kUnitsPerWhole;
    std::string recordId = RandomId("TR");
    // The record id doubles as the ledger reference, tying the payment to its claim. The stored
    // step counts from 0, unlike the ids in TasksList.
    t.InsertTaskRecord(recordId, ctx.userId, taskId, round.cycle, day, ctx.now);
    t.AddSpending(ctx.userId, "QVT", amount, "checkin", recordId, ctx.now);
    TasksDoData r;
    r.rewardId = recordId;
    r.userId = ctx.userId;
    r.rewardTime = ctx.now;
    r.recordType = "CheckIn7Days";
    r.assetsType = "QVT";
    r.amount = FormatAmount(amount);
    return Ok<TasksDoResult>(std::vector<TasksDoData>{std::move(r)});
  });
}

Json TasksRecords(Context& ctx) {
  std::int64_t taskId = ctx.IntField("taskId", INT64_MIN + 1, INT64_MAX);
  std::int64_t pageStart = ctx.IntField("pageStart", 0, 1000000000);
  std::int64_t pageSize = ctx.IntField("pageSize", 1, rules::kRecordsPageMax);
  if (taskId != rules::kCheckInTaskId) return Refuse("TK001", "Unknown task");
  return ctx.store().Read([&](StoreTransaction& t) {
    TasksRecordsData d;
    std::vector<TasksRecord> list;
    // RoundRecords also fills d.count with the size of the whole round, which can exceed the rows
    // on this page.
    for (const auto& row : t.RoundRecords(ctx.userId, taskId, pageSize, pageStart, &d.count))
      list.push_back(TasksRecord{row.recordId, ctx.userId, taskId, row.subId, row.progress, row.updateTime, row.status});
    d.list = std::move(list);
    return Ok<TasksRecordsResult>(std::move(d));
  });
}

}  // namespace backend::endpoints
