// Choosing the groups of a level: start, middle walk, joining group, end,
// finish; the random picks; missing rows; and the shipped tables.

#include <gtest/gtest.h>

#include <map>

#include "core/TableDataMgr.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"
#include "game/LevelAssembly/GroupSequence.h"
#include "game/LevelConfig/LevelGroupConfig.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Holds a small group table in memory. A test fills groups_ with Add, describes a level with
// Level, and hands both to BuildGroupSequence through Lookup, so the rows it walks are exactly
// those the test wrote.
class GroupSequenceTest : public tolvan::test::WorldTest {
 protected:
  void Add(int id, std::vector<int> pre, std::vector<int> post, std::vector<std::string> names) {
    GroupTable g;
    g.ID = id;
    g.Pre = std::move(pre);
    g.Post = std::move(post);
    g.ResGroupName = std::move(names);
    // Adding an id a second time replaces the earlier row.
    groups_[id] = g;
  }
  // The returned function reads groups_ through this, so it sees rows added later but must not
  // outlive the fixture. The row pointers it gives stay valid while other rows are added, since
  // std::map does not move its nodes, and end at groups_.clear().
  GroupLookup Lookup() {
    return [this](int id) -> const GroupTable* {
      auto it = groups_.find(id);
      // A null result is how a missing row is reported; MissingRowsStopTheChoice relies on it.
      return it == groups_.end() ? nullptr : &it->second;
    };
  }
  static LevelTable Level(int type, int n, std::vector<int> starts, std::vector<int> ends) {
    LevelTable l;
    l.ID = 9;
    l.LevelType = type;
    l.GroupNumber = n;
    l.StarGroup = std::move(starts);
    l.EndGroup = std::move(ends);
    return l;
  }
  std::map<int, GroupTable> groups_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(GroupSequenceTest, ThreeGroupsUseTheOneJoiningGroup) {
  // The joining group must be in the start's Post and in the end's Pre. Here Post is {5, 2} and
  // Pre is {2}, so 2 is chosen although 5 is listed first.
  Add(1, {}, {5, 2}, {"start"});
  Add(2, {1}, {}, {"join"});
  Add(5, {1}, {}, {"not joining"});
  Add(3, {2}, {}, {"end"});
  LevelTable level = Level(1, 3, {1}, {3});
  LogCapture log;
  GroupSequence seq = BuildGroupSequence(&level, 4, Lookup());
  EXPECT_TRUE(seq.complete);
  EXPECT_FALSE(seq.joinMissing);
  // GroupNumber 3 covers start, join and end; the finish comes on top as a fourth name.
  EXPECT_EQ(seq.names, (Names{"start", "join", "end", "end_4"}));
  EXPECT_TRUE(log.Contains("找到start组id: 1"));
  EXPECT_TRUE(log.Contains("找到end组id: 3"));
}

TEST_F(GroupSequenceTest, NoSingleJoiningGroupLeavesTheLevelOneGroupShort) {
  struct Case {
    const char* name;
    std::vector<int> startPost;
    std::vector<int> endPre;
  };
  // In the first case Post and Pre share both 2 and 4, in the second they share nothing. Either
  // way there is no single joining group.
  const Case cases[] = {
      {"two candidates", {2, 4}, {2, 4}},
      {"none", {2}, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    groups_.clear();
    Add(1, {}, c.startPost, {"start"});
    Add(2, {1}, {}, {"join a"});
    Add(4, {1}, {}, {"join b"});
    Add(3, c.endPre, {}, {"end"});
    LevelTable level = Level(2, 3, {1}, {3});
    LogCapture log;
    GroupSequence seq = BuildGroupSequence(&level, 1, Lookup());
    // A missing joining group does not count as a failure: the sequence is still complete, and
    // only joinMissing and the log tell of the gap.
    EXPECT_TRUE(seq.complete);
    EXPECT_TRUE(seq.joinMissing);
    EXPECT_EQ(seq.names, (Names{"start", "end", "end_step"}));
    EXPECT_TRUE(log.Contains(" 终点组 合前置组 重复的组名异常"));
  }
}

TEST_F(GroupSequenceTest, CandidatesCountOnceInTheOrderOfPost) {
  GroupTable current, end;
  // Walking Post gives 4, then 2; the second 4 and second 2 are repeats, and 7 is not in Pre. The
  // result {4, 2} follows Post, whereas Pre would give {2, 4}.
  current.Post = {4, 2, 4, 7, 2};
  end.Pre = {2, 4};
  EXPECT_EQ(JoinCandidates(current, end), (std::vector<int>{4, 2}));
  end.Pre = {};
  EXPECT_TRUE(JoinCandidates(current, end).empty());
}

TEST_F(GroupSequenceTest, GroupNumberSetsTheCountOfGroupsBeforeTheFinish) {
  // A chain 1 -> 2 -> 3 whose last group leads to the joining group 8.
  Add(1, {}, {2}, {"g1"});
  Add(2, {}, {3}, {"g2"});
  Add(3, {}, {8}, {"g3"});
  Add(8, {}, {}, {"join"});
  Add(9, {8}, {}, {"end"});
  // Five groups mean start, 5 - 3 = 2 middle steps (g2, g3), the joining group and the end, then
  // the finish. Below three there is no room for a joining group, and the result is start, end and
  // finish, even for 0.
  const std::pair<int, Names> cases[] = {
      {0, {"g1", "end", "end_step"}},
      {1, {"g1", "end", "end_step"}},
      {2, {"g1", "end", "end_step"}},
      {5, {"g1", "g2", "g3", "join", "end", "end_step"}},
  };
  for (const auto& [n, expected] : cases) {
    SCOPED_TRACE(n);
    LevelTable level = Level(3, n, {1}, {9});
    GroupSequence seq = BuildGroupSequence(&level, 1, Lookup());
    EXPECT_TRUE(seq.complete);
    // For the small counts this also shows that no joining group is looked for: group 1 leads to 2
    // and the end accepts only 8, so a search would find none and set the flag.
    EXPECT_FALSE(seq.joinMissing);
    EXPECT_EQ(seq.names, expected);
  }
}

TEST_F(GroupSequenceTest, MiddleStepsFollowPostAndLogEachChoice) {
  Add(1, {}, {6}, {"start"});
  Add(6, {1, 6}, {7}, {"six"});
  // This group has two resource names, one of which is picked at random, so the test accepts
  // either.
  Add(7, {6}, {2}, {"seven a", "seven b"});
  Add(2, {7}, {}, {"join"});
  Add(3, {2}, {}, {"end"});
  LevelTable level = Level(1, 5, {1}, {3});
  LogCapture log;
  GroupSequence seq = BuildGroupSequence(&level, 2, Lookup());
  ASSERT_TRUE(seq.complete);
  // The size is asserted first because the lines below index up to names[5].
  ASSERT_EQ(seq.names.size(), 6u);
  EXPECT_EQ(seq.names[1], "six");
  EXPECT_TRUE(seq.names[2] == "seven a" || seq.names[2] == "seven b");
  EXPECT_EQ(seq.names[3], "join");
  EXPECT_EQ(seq.names[5], "end_2");
  // The two lengths in the log belong to the group just chosen, not to the one it was reached
  // from: group 6 has Pre {1, 6} and Post {7}, hence 2 and 1.
  EXPECT_TRUE(log.Contains("从组：1 后置小组找出组的id 6   Pre数组长度 2   Post数组长度 1"));
  EXPECT_TRUE(log.Contains("从组：6 后置小组找出组的id 7   Pre数组长度 1   Post数组长度 1"));
}

TEST_F(GroupSequenceTest, MissingRowsStopTheChoice) {
  struct Case {
    const char* name;
    std::vector<int> starts;
    std::vector<int> ends;
    std::vector<int> startPost;
    const char* error;
    Names chosen;
  };
  // An empty list picks id 0, for which there is no row, so it ends in the same error as a wrong
  // id. When the end row is missing only "start" has been chosen, although group 2 could follow:
  // the end is looked up before the middle walk.
  const Case cases[] = {
      {"start row missing", {42}, {3}, {2}, "group table has no row 42", {}},
      {"empty start list", {}, {3}, {2}, "group table has no row 0", {}},
      {"end row missing", {1}, {43}, {2}, "group table has no row 43", {"start"}},
      {"post names a missing row", {1}, {3}, {44}, "group table has no row 44", {"start"}},
      {"empty post", {1}, {3}, {}, "group table has no row 0", {"start"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    groups_.clear();
    Add(1, {}, c.startPost, {"start"});
    Add(2, {1}, {}, {"join"});
    Add(3, {2}, {}, {"end"});
    // Four groups leave one middle step, so the start's Post is really followed. With three, a bad
    // Post would show as a missing joining group instead of a missing row.
    LevelTable level = Level(1, 4, c.starts, c.ends);
    LogCapture log;
    GroupSequence seq = BuildGroupSequence(&level, 1, Lookup());
    EXPECT_FALSE(seq.complete);
    EXPECT_EQ(seq.error, c.error);
    EXPECT_EQ(seq.names, c.chosen);
    EXPECT_TRUE(log.Contains(c.error));
  }
  // A null level gives an incomplete, empty sequence and needs no rows.
  GroupSequence none = BuildGroupSequence(nullptr, 1, Lookup());
  EXPECT_FALSE(none.complete);
  EXPECT_TRUE(none.names.empty());
}

TEST_F(GroupSequenceTest, FinishIsTheEndAnimalsOnlyOnNormalLevels) {
  LevelTable normal = Level(1, 3, {}, {});
  LevelTable diamond = Level(2, 3, {}, {});
  LevelTable challenge = Level(3, 3, {}, {});
  // The second argument is used only for level type 1, where it becomes the number in the name;
  // other types, and a null level, fall back to "end_step".
  EXPECT_EQ(FinishGroupName(&normal, 4), "end_4");
  EXPECT_EQ(FinishGroupName(&normal, 20), "end_20");
  EXPECT_EQ(FinishGroupName(&diamond, 4), "end_step");
  EXPECT_EQ(FinishGroupName(&challenge, 4), "end_step");
  EXPECT_EQ(FinishGroupName(nullptr, 4), "end_step");
}

TEST_F(GroupSequenceTest, PicksAreUniformAndEmptyListsGiveNothing) {
  EXPECT_EQ(PickGroupID({}), 0);
  EXPECT_EQ(PickGroupName({}), "");
  EXPECT_EQ(PickGroupID({5}), 5);
  std::map<int, int> ids;
  std::map<std::string, int> names;
  const int draws = 6000;
  for (int i = 0; i < draws; ++i) {
    ++ids[PickGroupID({10, 20, 30})];
    ++names[PickGroupName({"a", "b"})];
  }
  // The exact size shows that each listed value came up and that nothing else did.
  ASSERT_EQ(ids.size(), 3u);
  // With 6000 draws each id is expected 2000 times, give or take 300. The standard deviation is
  // about 37, so chance alone practically never fails this.
  for (const auto& [id, n] : ids) EXPECT_NEAR(n, draws / 3, draws / 20) << id;
  ASSERT_EQ(names.size(), 2u);
  for (const auto& [name, n] : names) EXPECT_NEAR(n, draws / 2, draws / 20) << name;
}

TEST_F(GroupSequenceTest, SameSeedGivesTheSameTrack) {
  Add(1, {}, {6, 7, 2}, {"s1", "s2"});
  Add(6, {}, {6, 7, 2}, {"m6a", "m6b"});
  Add(7, {}, {6, 7, 2}, {"m7a", "m7b"});
  Add(2, {}, {6, 7, 2}, {"j1", "j2"});
  Add(3, {2}, {}, {"e1", "e2"});
  // Eight groups give five middle steps, each with three ids to choose from, and every group has
  // two names, so two seeds rarely agree by accident. Only group 2 can join, as the end's Pre is
  // {2}.
  LevelTable level = Level(1, 8, {1}, {3});
  Random::InitState(99);
  GroupSequence a = BuildGroupSequence(&level, 1, Lookup());
  // Without seeding again the second build would go on from where the first left the random
  // stream.
  Random::InitState(99);
  GroupSequence b = BuildGroupSequence(&level, 1, Lookup());
  EXPECT_EQ(a.names, b.names);
  bool differs = false;
  // A single other seed might happen to give the same track, so up to 19 are tried and the first
  // difference ends the loop.
  for (unsigned seed = 1; seed < 20 && !differs; ++seed) {
    Random::InitState(seed);
    differs = BuildGroupSequence(&level, 1, Lookup()).names != a.names;
  }
  EXPECT_TRUE(differs) << "the walk never changes with the seed";
}

// Every shipped level, drawn with many seeds, gives its full count of
// groups, all of which exist in the level configuration.
TEST_F(GroupSequenceTest, ShippedLevelsAlwaysAssembleFully) {
  TableDataMgr* tables = TableDataMgr::Instance();
  ASSERT_TRUE(tables->Init()) << tables->InitError();
  LevelGroupConfigList config;
  ASSERT_TRUE(LevelGroupConfigList::Load(config));
  for (const LevelTable& level : tables->GetValues<LevelTable>()) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
      Random::InitState(seed);
      // No lookup is passed, so the rows do not come from groups_. The second argument runs
      // through all of 1 to 20 over the 25 seeds: seed 19 gives 20, seed 20 gives 1.
      GroupSequence seq = BuildGroupSequence(&level, 1 + static_cast<int>(seed % 20));
      ASSERT_TRUE(seq.complete) << "level " << level.ID << ": " << seq.error;
      EXPECT_FALSE(seq.joinMissing) << "level " << level.ID << " seed " << seed;
      // One more than GroupNumber because of the finish. This also needs every level to have at
      // least two groups, since a count of 1 still yields three names.
      EXPECT_EQ(seq.names.size(), static_cast<size_t>(level.GroupNumber) + 1) << "level " << level.ID;
      for (const auto& name : seq.names) EXPECT_NE(config.GetConfig(name), nullptr) << name;
    }
  }
}
