/*
 * Cross-checks the level tables and the group configurations and gathers the faults as lines of
 * text instead of stopping at the first. Run empties the list and then calls the checks in a fixed
 * order, which append to the shared m_problems. Where a row is missing, a check skips the part
 * that needs it, and the sequence walk leaves the report to the check of the table that names the
 * row. The part lists are visited through one helper, shared by the empty-name check and the list
 * of templates.
 */
#include "game/LevelConfig/LevelDataValidator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>

#include "core/TableDataMgr.h"
#include "engine/assets/Resources.h"
#include "game/LevelAssembly/GroupSequence.h"

namespace {
// The squad never holds more members than this, so a climb of this height
// or more can never be paid.
constexpr int kMaxSquad = 55;

std::string Join(const std::vector<int>& ids) {
  std::string s;
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? ", " : "") + std::to_string(ids[i]);
  return s;
}

// Works for any list whose elements have a ResName. Parts are numbered from 1 in the messages, so
// index 0 reads as part 1.
template <class Records>
void CheckTemplateNames(const std::string& where, const char* kind, const Records& records,
                        std::vector<std::string>& problems) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].ResName.empty())
      problems.push_back(where + ": " + kind + " part " + std::to_string(i + 1) + " has no template name");
}

// Calls fn(kind, records) for every part list of a group.
template <class Fn>
void ForEachPartList(const LevelGroupConfig& g, Fn&& fn) {
  // The lists hold different record types, so fn must be generic. A part list left out here would
  // escape both the empty-name check and ReferencedTemplates.
  fn("road", g.PartRoadLst);
  fn("skin", g.PartSkinLst);
  fn("general goods", g.PartGeneralGoodsLst);
  fn("recruit", g.PartNPCLst);
  fn("trigger gold", g.PartTriggerGoldLst);
  fn("diamond", g.PartGoldLst);
  fn("box", g.PartBoxLst);
  fn("jump", g.PartJumpLst);
  fn("wall", g.PartWallLst);
  fn("tile road", g.PartTileRoadLst);
  fn("step", g.PartStepLst);
  fn("end animal", g.PartEndAnimalLst);
  fn("end step", g.PartEndStepLst);
  fn("gate", g.PartAdditionPropLst);
  fn("area", g.PartAreaLst);
  fn("lottery", g.PartLotteryLst);
  fn("video", g.PartVideoLst);
}
}  // namespace

bool IsHexColour(const std::string& text) {
  // The length test also rejects an empty string, which all_of alone would accept.
  if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return false;
  // isxdigit is undefined for negative values other than EOF, hence the unsigned char parameter: a
  // plain char above 127 may be negative.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool ParseDecimalInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a leading minus but no plus, so a plus is stepped over by hand.
  if (*first == '+') ++first;
  auto r = std::from_chars(first, last, out);
  // The whole text must be consumed: "12x" stops at the x and gives false, although out already
  // holds 12. A number too large for int fails through ec.
  return r.ec == std::errc() && r.ptr == last && first != last;
}

LevelTableSet LevelTableSet::From(const TableDataMgr& t) {
  LevelTableSet s;
  s.levels = t.GetValues<LevelTable>();
  s.groups = t.GetValues<GroupTable>();
  s.endGroups = t.GetValues<EndGroupTable>();
  s.specialLevels = t.GetValues<SpecialLevelTable>();
  s.params = t.GetValues<ParamTable>();
  s.skins = t.GetValues<SkinShopTable>();
  return s;
}

// Tables and configuration are kept by reference, so both must outlive the validator; only the
// options are copied.
LevelDataValidator::LevelDataValidator(const LevelTableSet& tables, const LevelGroupConfigList& config,
                                       LevelDataValidatorOptions options)
    : m_tables(tables), m_config(config), m_options(options) {}

std::vector<std::string> LevelDataValidator::Run() {
  // Lets the same object run again without the lines of the previous run.
  m_problems.clear();
  CheckLevelTable();
  CheckGroupTable();
  CheckSequences();
  CheckLevelConfig();
  CheckEndGroups();
  CheckSpecialLevels();
  CheckParams();
  if (m_options.checkTemplates) CheckTemplates();
  return m_problems;
}

// Returns the first row with the id, as a pointer into m_tables.groups, or null when there is
// none.
const GroupTable* LevelDataValidator::Group(int id) const {
  for (const auto& g : m_tables.groups)
    if (g.ID == id) return &g;
  return nullptr;
}

const LevelTable* LevelDataValidator::Level(int id) const {
  for (const auto& l : m_tables.levels)
    if (l.ID == id) return &l;
  return nullptr;
}

void LevelDataValidator::CheckLevelTable() {
  // Only types 1 and 2 set the upper end. With normal levels 1, 2 and 4, id 3 must exist too and
  // must not be a challenge level, while a challenge level with id 50 lies outside the range and
  // is fine.
  int maxLevel = 0;
  for (const auto& l : m_tables.levels)
    if (l.LevelType == 1 || l.LevelType == 2) maxLevel = std::max(maxLevel, l.ID);
  if (maxLevel == 0) Problem("level table: no normal level (type 1 or 2)");
  // The level counter cycles through every id from 1 to the highest normal one.
  for (int id = 1; id <= maxLevel; ++id) {
    const LevelTable* l = Level(id);
    if (!l)
      Problem("level table: level " + std::to_string(id) + " of the normal sequence 1.." + std::to_string(maxLevel) +
              " is missing");
    else if (l->LevelType == 3)
      Problem("level " + std::to_string(id) + ": a challenge level inside the normal sequence 1.." +
              std::to_string(maxLevel));
  }
  for (const auto& l : m_tables.levels) {
    const std::string where = "level " + std::to_string(l.ID);
    if (l.LevelType < 1 || l.LevelType > 3)
      Problem(where + ": LevelType " + std::to_string(l.LevelType) + " is not 1, 2 or 3");
    // The start and end groups are placed whatever the number says, so 2 is the smallest count a
    // sequence can match.
    if (l.GroupNumber < 2) Problem(where + ": GroupNumber " + std::to_string(l.GroupNumber) + " is below 2");
    if (l.StarGroup.empty()) Problem(where + ": StarGroup is empty");
    if (l.EndGroup.empty()) Problem(where + ": EndGroup is empty");
    for (int id : l.StarGroup)
      if (!Group(id)) Problem(where + ": start group " + std::to_string(id) + " has no row in the group table");
    for (int id : l.EndGroup)
      if (!Group(id)) Problem(where + ": end group " + std::to_string(id) + " has no row in the group table");
  }
}

void LevelDataValidator::CheckGroupTable() {
  for (const auto& g : m_tables.groups) {
    const std::string where = "group " + std::to_string(g.ID);
    for (int id : g.Post)
      if (!Group(id)) Problem(where + ": Post names group " + std::to_string(id) + ", which has no row");
    for (int id : g.Pre)
      if (!Group(id)) Problem(where + ": Pre names group " + std::to_string(id) + ", which has no row");
    if (g.ResGroupName.empty()) Problem(where + ": ResGroupName is empty");
    // Any of the names may be drawn at random, so each one needs a configuration, not just the
    // first.
    for (const auto& name : g.ResGroupName) {
      if (name.empty())
        Problem(where + ": ResGroupName holds an empty name");
      else if (!m_config.GetConfig(name))
        Problem(where + ": group configuration \"" + name + "\" does not exist");
    }
  }
}

void LevelDataValidator::CheckSequences() {
  // The sets drop repeated ids: a repeat changes how likely a group is to be drawn, not which
  // sequences are possible, and would only report the same problem twice.
  for (const auto& l : m_tables.levels)
    for (int s : std::set<int>(l.StarGroup.begin(), l.StarGroup.end()))
      for (int e : std::set<int>(l.EndGroup.begin(), l.EndGroup.end())) CheckSequence(l, s, e);
}

// Follows every walk the random middle choices can take and checks that
// each one meets exactly one joining group before the end group.
void LevelDataValidator::CheckSequence(const LevelTable& level, int startID, int endID) {
  const GroupTable* end = Group(endID);
  if (!Group(startID) || !end) return;  // reported with the level row
  const int n = level.GroupNumber;
  // With two groups the end follows the start directly, so there is no joining group to check.
  if (n < 3) return;
  const std::string where =
      "level " + std::to_string(level.ID) + " (start " + std::to_string(startID) + ", end " + std::to_string(endID) + ")";
  // Rather than listing single walks, this holds the groups the walk can stand on after each step.
  // With GroupNumber 5 there are two steps (k = 3, 4); if start 1 has Post {2, 3}, the set after
  // the first step is {2, 3}. Only ids with a row get in, which is why Group(c) is dereferenced
  // without a null test.
  std::set<int> reachable = {startID};
  for (int k = 3; k < n; ++k) {
    std::set<int> next;
    for (int c : reachable)
      for (int id : Group(c)->Post)
        if (Group(id)) next.insert(id);  // a missing row is reported with its group
    // All groups of this step with an empty Post are reported before the check gives up on this
    // pair of start and end.
    bool deadEnd = false;
    for (int c : reachable)
      if (Group(c)->Post.empty()) {
        Problem(where + ": group " + std::to_string(c) + " can be reached as middle group but has an empty Post");
        deadEnd = true;
      }
    // next can also be empty without a dead end, when none of the Post ids has a row;
    // CheckGroupTable reports those.
    if (deadEnd || next.empty()) return;
    reachable = std::move(next);
  }
  // These are the groups that can stand just before the joining group; for GroupNumber 3 that is
  // the start alone. BuildGroupSequence fills the place only when there is exactly one candidate,
  // so none and several are both problems.
  for (int c : reachable) {
    std::vector<int> join = JoinCandidates(*Group(c), *end);
    if (join.size() != 1)
      Problem(where + ": after group " + std::to_string(c) + " there " +
              (join.empty() ? std::string("is no joining group") : "are " + std::to_string(join.size()) +
                                                                       " joining groups (" + Join(join) + ")") +
              " in its Post and the end group's Pre; the level would be one group short");
  }
}

void LevelDataValidator::CheckLevelConfig() {
  std::set<std::string> seen;
  for (size_t i = 0; i < m_config.lst.size(); ++i) {
    const LevelGroupConfig& g = m_config.lst[i];
    // A group without a name is identified by its position in the list, counted from 1.
    const std::string where = g.GroupName.empty() ? "group configuration " + std::to_string(i + 1)
                                                  : "group configuration \"" + g.GroupName + "\"";
    if (g.GroupName.empty()) Problem(where + ": the name is empty");
    else if (!seen.insert(g.GroupName).second) Problem(where + ": the name appears twice; only the first is used");
    // Written as a negation so that a NaN length is reported too; a test for Length <= 0 would let
    // it pass.
    if (!(g.Length > 0)) Problem(where + ": Length must be above 0");
    // A height of 54 passes and 55 is reported. Negative values are drops and do not trigger this.
    if (g.Layer >= kMaxSquad)
      Problem(where + ": a wall of height " + std::to_string(g.Layer) + " cannot be climbed by a squad of at most " +
              std::to_string(kMaxSquad));
    ForEachPartList(g, [&](const char* kind, const auto& records) { CheckTemplateNames(where, kind, records, m_problems); });
    for (size_t k = 0; k < g.PartAdditionPropLst.size(); ++k) {
      const auto& gate = g.PartAdditionPropLst[k];
      const std::string part = where + ": gate " + std::to_string(k + 1);
      // The enum can hold integers outside its named values, so the range is tested on the plain
      // number.
      int type = static_cast<int>(gate.AddType);
      if (type < 1 || type > 4) Problem(part + ": AddType " + std::to_string(type) + " is not 1, 2, 3 or 4");
      if (gate.Value < 1 || gate.Value > kMaxGateValue)
        Problem(part + ": Value " + std::to_string(gate.Value) + " is outside 1.." + std::to_string(kMaxGateValue));
    }
    for (size_t k = 0; k < g.PartJumpLst.size(); ++k)
      if (g.PartJumpLst[k].Value < 1)
        Problem(where + ": jump " + std::to_string(k + 1) + ": Value " + std::to_string(g.PartJumpLst[k].Value) +
                " leaves nobody to jump onto");
    for (size_t k = 0; k < g.PartBoxLst.size(); ++k) {
      const auto& box = g.PartBoxLst[k];
      // One lane low enough is sufficient: sites of 60, 70 and 54 pass, while 60, 70 and 55 are
      // reported.
      if (std::min({box.Site1, box.Site2, box.Site3}) >= kMaxSquad)
        Problem(where + ": box " + std::to_string(k + 1) + " has no lane a squad of at most " +
                std::to_string(kMaxSquad) + " can climb");
    }
    for (size_t k = 0; k < g.PartEndAnimalLst.size(); ++k)
      if (g.PartEndAnimalLst[k].GroupID < 1)
        Problem(where + ": end animal " + std::to_string(k + 1) + ": GroupID " +
                std::to_string(g.PartEndAnimalLst[k].GroupID) + " is not an end group");
  }
}

void LevelDataValidator::CheckEndGroups() {
  int maxEndGroup = 0;
  for (const auto& e : m_tables.endGroups) maxEndGroup = std::max(maxEndGroup, e.ID);
  if (maxEndGroup == 0) Problem("end group table: no end group");
  auto rowOf = [&](int id) -> const EndGroupTable* {
    for (const auto& e : m_tables.endGroups)
      if (e.ID == id) return &e;
    return nullptr;
  };
  // The end group progress cycles through every id from 1 to the highest.
  for (int id = 1; id <= maxEndGroup; ++id) {
    // The same spelling FinishGroupName gives a type 1 level, so the two have to change together.
    const std::string name = "end_" + std::to_string(id);
    if (!rowOf(id)) Problem("end group " + std::to_string(id) + ": no row in the end group table");
    const LevelGroupConfig* g = m_config.GetConfig(name);
    if (!g) {
      Problem("end group " + std::to_string(id) + ": group configuration \"" + name + "\" does not exist");
      // Without a configuration there are no parts to inspect.
      continue;
    }
    if (g->PartEndAnimalLst.empty()) Problem("group configuration \"" + name + "\": no end animal part");
    for (const auto& part : g->PartEndAnimalLst)
      if (part.GroupID != id)
        Problem("group configuration \"" + name + "\": end animal part has GroupID " + std::to_string(part.GroupID) +
                " instead of " + std::to_string(id));
  }
  for (const auto& e : m_tables.endGroups) {
    const std::string where = "end group " + std::to_string(e.ID);
    // Pairing each column's name with its value lets one loop check all three and still name the
    // bad one in the message.
    const std::pair<const char*, const std::string*> colours[] = {
        {"SkyColor", &e.SkyColor}, {"FogColor", &e.FogColor}, {"FogColorCamera", &e.FogColorCamera}};
    for (const auto& [column, value] : colours)
      if (!IsHexColour(*value)) Problem(where + ": " + column + " \"" + *value + "\" is not a colour");
  }
  // The row is demanded only when the level table contains a type 3 level.
  bool challenge = std::any_of(m_tables.levels.begin(), m_tables.levels.end(), [](auto& l) { return l.LevelType == 3; });
  if (challenge && !rowOf(kChallengeEndGroup))
    Problem("end group table: row " + std::to_string(kChallengeEndGroup) + ", which dresses challenge levels, is missing");
  // Types other than 1 finish with "end_step" in FinishGroupName, so a single such level makes
  // that configuration necessary.
  bool steps = std::any_of(m_tables.levels.begin(), m_tables.levels.end(), [](auto& l) { return l.LevelType != 1; });
  if (steps) {
    const LevelGroupConfig* g = m_config.GetConfig("end_step");
    if (!g)
      Problem("group configuration \"end_step\" does not exist");
    else if (g->PartEndStepLst.empty())
      Problem("group configuration \"end_step\": no end step part");
  }
}

void LevelDataValidator::CheckSpecialLevels() {
  if (m_tables.specialLevels.empty()) Problem("special level table: no challenge entry");
  for (const auto& s : m_tables.specialLevels) {
    const std::string where = "challenge entry " + std::to_string(s.ID);
    const LevelTable* l = Level(s.LevelID);
    if (!l)
      Problem(where + ": level " + std::to_string(s.LevelID) + " has no row in the level table");
    else if (l->LevelType != 3)
      Problem(where + ": level " + std::to_string(s.LevelID) + " is not a challenge level (type 3)");
    // Zero is accepted.
    if (s.HumanNumber < 0) Problem(where + ": HumanNumber is negative");
  }
}

void LevelDataValidator::CheckParams() {
  const ParamTable* gap = nullptr;
  // The loop does not stop at a match, so if the id occurs more than once the last row is the one
  // judged.
  for (const auto& p : m_tables.params)
    if (p.ID == kParamInterstitialGap) gap = &p;
  // Only whether the text parses matters; the number itself is not used, so zero and negative
  // values pass.
  int value = 0;
  if (!gap)
    Problem("parameter table: row " + std::to_string(kParamInterstitialGap) + " (interstitial gap) is missing");
  else if (!ParseDecimalInt(gap->Value, value))
    Problem("parameter " + std::to_string(kParamInterstitialGap) + ": \"" + gap->Value + "\" is not a whole number");
}

std::vector<std::string> LevelDataValidator::ReferencedTemplates() const {
  // These three names are listed even when no record mentions them. The set removes repeats and
  // yields the sorted order.
  std::set<std::string> names = {"road_15", "wall", "endmodel"};
  for (const auto& g : m_config.lst)
    ForEachPartList(g, [&](const char*, const auto& records) {
      // Empty names are left out here because CheckTemplateNames already reports them.
      for (const auto& r : records)
        if (!r.ResName.empty()) names.insert(r.ResName);
    });
  // An empty DecorateRes adds no template and is not treated as a problem.
  for (const auto& e : m_tables.endGroups)
    if (!e.DecorateRes.empty()) names.insert(e.DecorateRes);
  return {names.begin(), names.end()};
}

void LevelDataValidator::CheckTemplates() {
  // Each name is looked up once, however many parts use it.
  for (const auto& name : ReferencedTemplates())
    if (!engine::Assets::Find("LevelPrefab/" + name, {".json"}))
      Problem("template \"LevelPrefab/" + name + "\" does not exist");
}
