#pragma once
// Which groups make up a level, in track order: a random start group, the
// middle groups found by walking the groups' Post links, the one joining
// group that leads into the chosen end group, the end group, and finally
// the finish group ("end_" + end group id on normal levels, "end_step" on
// the others). Every random choice draws from engine::Random, so the same
// seed gives the same track.

#include <functional>
#include <string>
#include <vector>

#include "core/Tables.h"

struct GroupSequence {
  std::vector<std::string> names;  // group names in track order, the finish group last
  // False when a group id has no table row (or there is no level row): the
  // level cannot be built, `names` holds what was chosen before, `error` says why.
  bool complete = true;
  // The joining group could not be determined: the level is one group short.
  bool joinMissing = false;
  std::string error;
};

using GroupLookup = std::function<const GroupTable*(int id)>;

// A uniformly random element; 0 for an empty list.
int PickGroupID(const std::vector<int>& groupIDs);
// A uniformly random element; "" for an empty list.
std::string PickGroupName(const std::vector<std::string>& names);

// The groups that can join `current` to `end`: ids in current's Post that
// are also in end's Pre, each once, in the order of Post.
std::vector<int> JoinCandidates(const GroupTable& current, const GroupTable& end);

// The finish group: "end_" + endGroupID for a normal level (type 1),
// "end_step" for every other type and for a missing row.
std::string FinishGroupName(const LevelTable* level, int endGroupID);

// Chooses the groups of a level and logs each choice. endGroupID is the
// player's current end group (it names the finish of a normal level).
GroupSequence BuildGroupSequence(const LevelTable* level, int endGroupID, const GroupLookup& groups);
// The same with the rows of the loaded group table.
GroupSequence BuildGroupSequence(const LevelTable* level, int endGroupID);
