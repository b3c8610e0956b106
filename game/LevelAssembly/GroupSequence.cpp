/*
 * Builds the ordered list of group names for one level from its table row. Rows are fetched
 * through a lookup function, so the same walk runs on the loaded tables or on rows a caller
 * supplies. A missing row ends the walk early through Stop, while an unclear joining group is only
 * flagged and the walk goes on. The draws happen in a fixed order; moving one changes the track a
 * given seed produces.
 */
#include "game/LevelAssembly/GroupSequence.h"

#include <algorithm>

#include "core/TableDataMgr.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"

using engine::Debug;

int PickGroupID(const std::vector<int>& groupIDs) {
  if (groupIDs.empty()) return 0;
  return groupIDs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(groupIDs.size())))];
}

std::string PickGroupName(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

// With Post {4, 7, 4, 9} and Pre {9, 4} the result is {4, 9}.
std::vector<int> JoinCandidates(const GroupTable& current, const GroupTable& end) {
  std::vector<int> out;
  for (int id : current.Post) {
    bool inPre = std::find(end.Pre.begin(), end.Pre.end(), id) != end.Pre.end();
    bool seen = std::find(out.begin(), out.end(), id) != out.end();
    if (inPre && !seen) out.push_back(id);
  }
  return out;
}

std::string FinishGroupName(const LevelTable* level, int endGroupID) {
  if (level && level->LevelType == 1) return "end_" + std::to_string(endGroupID);
  return "end_step";
}

namespace {
// Takes the sequence by value so the names gathered so far go back to the caller along with the
// error.
GroupSequence Stop(GroupSequence seq, std::string why) {
  Debug::LogError(why);
  seq.complete = false;
  seq.error = std::move(why);
  return seq;
}
std::string NoRow(int id) { return "group table has no row " + std::to_string(id); }
}  // namespace

GroupSequence BuildGroupSequence(const LevelTable* level, int endGroupID, const GroupLookup& groups) {
  GroupSequence seq;
  if (!level) return Stop(std::move(seq), "no level row to choose groups for");
  const int n = level->GroupNumber;

  int startID = PickGroupID(level->StarGroup);
  const GroupTable* start = groups(startID);
  Debug::Log("找到start组id: " + std::to_string(startID));
  if (!start) return Stop(std::move(seq), NoRow(startID));
  seq.names.push_back(PickGroupName(start->ResGroupName));

  // The end is drawn before the middle groups because the joining step needs its Pre list; its
  // name is appended only after the loop.
  int endID = PickGroupID(level->EndGroup);
  const GroupTable* end = groups(endID);
  Debug::Log("找到end组id: " + std::to_string(endID));
  if (!end) return Stop(std::move(seq), NoRow(endID));

  const GroupTable* current = start;
  // GroupNumber counts start and end but not the finish: 5 gives start, two middle groups (k = 3,
  // 4), one joining group (k = 5) and end. With 2 the loop does not run.
  for (int k = 3; k <= n; ++k) {
    if (k < n) {
      int id = PickGroupID(current->Post);
      const GroupTable* next = groups(id);
      if (!next) return Stop(std::move(seq), NoRow(id));
      Debug::Log("从组：" + std::to_string(current->ID) + " 后置小组找出组的id " + std::to_string(id) +
                 "   Pre数组长度 " + std::to_string(next->Pre.size()) + "   Post数组长度 " +
                 std::to_string(next->Post.size()));
      current = next;
      seq.names.push_back(PickGroupName(current->ResGroupName));
    } else {
      std::vector<int> join = JoinCandidates(*current, *end);
      // No candidate and several candidates are treated alike: complete stays true, so a caller
      // has to look at joinMissing as well.
      if (join.size() == 1) {
        const GroupTable* joining = groups(join.front());
        if (!joining) return Stop(std::move(seq), NoRow(join.front()));
        seq.names.push_back(PickGroupName(joining->ResGroupName));
      } else {
        Debug::Log(" 终点组 合前置组 重复的组名异常");
        seq.joinMissing = true;
      }
    }
  }
  seq.names.push_back(PickGroupName(end->ResGroupName));
  seq.names.push_back(FinishGroupName(level, endGroupID));
  return seq;
}

GroupSequence BuildGroupSequence(const LevelTable* level, int endGroupID) {
  const TableDataMgr* tables = TableDataMgr::Instance();
  return BuildGroupSequence(level, endGroupID, [tables](int id) { return tables->GetValue<GroupTable>(id); });
}
