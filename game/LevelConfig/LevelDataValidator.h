#pragma once
// Checks the tables and the level configuration against each other, so a
// data fault is found before a player meets it: every level assembles for
// every start and end choice, every name exists, gate values can be shown,
// every end group is dressed and has its finish.

#include <string>
#include <vector>

#include "core/Tables.h"
#include "game/LevelConfig/LevelGroupConfig.h"

class TableDataMgr;

// The rows the checks look at (a copy, so tests can build one inline).
struct LevelTableSet {
  std::vector<LevelTable> levels;
  std::vector<GroupTable> groups;
  std::vector<EndGroupTable> endGroups;
  std::vector<SpecialLevelTable> specialLevels;
  std::vector<ParamTable> params;
  std::vector<SkinShopTable> skins;

  static LevelTableSet From(const TableDataMgr& tables);
};

struct LevelDataValidatorOptions {
  // Also check that every template the data names exists under "LevelPrefab/".
  bool checkTemplates = false;
};

class LevelDataValidator {
 public:
  // The highest end group id dresses challenge levels.
  static constexpr int kChallengeEndGroup = 20;
  static constexpr int kMaxGateValue = 99;

  LevelDataValidator(const LevelTableSet& tables, const LevelGroupConfigList& config,
                     LevelDataValidatorOptions options = {});

  // Every problem found, one readable line each, in a stable order.
  std::vector<std::string> Run();

  // The templates (names under "LevelPrefab/") the data refers to, sorted.
  std::vector<std::string> ReferencedTemplates() const;

 private:
  void CheckLevelTable();
  void CheckGroupTable();
  void CheckSequences();
  void CheckLevelConfig();
  void CheckEndGroups();
  void CheckSpecialLevels();
  void CheckParams();
  void CheckTemplates();
  void CheckSequence(const LevelTable& level, int startID, int endID);

  const GroupTable* Group(int id) const;
  const LevelTable* Level(int id) const;
  void Problem(std::string text) { m_problems.push_back(std::move(text)); }

  const LevelTableSet& m_tables;
  const LevelGroupConfigList& m_config;
  LevelDataValidatorOptions m_options;
  std::vector<std::string> m_problems;
};

// True for an HTML colour written without "#": 3, 4, 6 or 8 hexadecimal digits.
bool IsHexColour(const std::string& text);
// Parses a decimal integer (optional sign, digits only).
bool ParseDecimalInt(const std::string& text, int& out);
