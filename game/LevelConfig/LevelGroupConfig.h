#pragma once
// The level configuration file "LevelConfig/LevelGroup": every group of
// track parts of the game, by name. The tables pick groups by name; a group
// says how long it is, how the track's height changes at its end, and
// which parts stand where.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "game/LevelConfig/PartConfig.h"

struct LevelGroupConfig {
  std::string GroupName;
  float Length = 0;  // along z; the next group starts this far ahead
  int Layer = 0;     // height change at the group's end: > 0 a wall up, < 0 a drop
  std::vector<PartRoadConfig> PartRoadLst;
  std::vector<PartSkinConfig> PartSkinLst;
  std::vector<PartGeneralGoodsConfig> PartGeneralGoodsLst;
  std::vector<PartNPCConfig> PartNPCLst;
  std::vector<PartTriggerGoldConfig> PartTriggerGoldLst;  // kept in the file, nothing is built from it
  std::vector<PartGoldConfig> PartGoldLst;
  std::vector<PartBoxConfig> PartBoxLst;
  std::vector<PartJumpConfig> PartJumpLst;
  std::vector<PartWallConfig> PartWallLst;  // as laid out; assembly builds the wall from Layer
  std::vector<PartTileRoadConfig> PartTileRoadLst;  // kept in the file, nothing is built from it
  std::vector<PartStepConfig> PartStepLst;
  std::vector<PartEndAnimalConfig> PartEndAnimalLst;
  std::vector<PartEndStepConfig> PartEndStepLst;
  std::vector<PartAdditionPropConfig> PartAdditionPropLst;
  std::vector<PartAreaConfig> PartAreaLst;
  std::vector<PartLotteryConfig> PartLotteryLst;
  std::vector<PartVideoConfig> PartVideoLst;
  TOLVAN_RECORD(LevelGroupConfig, GroupName, Length, Layer, PartRoadLst, PartSkinLst, PartGeneralGoodsLst, PartNPCLst,
                PartTriggerGoldLst, PartGoldLst, PartBoxLst, PartJumpLst, PartWallLst, PartTileRoadLst, PartStepLst,
                PartEndAnimalLst, PartEndStepLst, PartAdditionPropLst, PartAreaLst, PartLotteryLst, PartVideoLst)
};

struct LevelGroupConfigList {
  std::vector<LevelGroupConfig> lst;
  TOLVAN_RECORD(LevelGroupConfigList, lst)

  // The asset holding the file.
  static constexpr const char* kAssetPath = "LevelConfig/LevelGroup";

  // The first group with exactly this name, or null.
  LevelGroupConfig* GetConfig(std::string_view groupName);
  const LevelGroupConfig* GetConfig(std::string_view groupName) const;

  // Parses a level configuration text. False with the reason (and `out`
  // untouched) when it is not valid JSON of this form.
  static bool FromText(std::string_view text, LevelGroupConfigList& out, std::string* error = nullptr);
  // Reads the asset "LevelConfig/LevelGroup".
  static bool Load(LevelGroupConfigList& out, std::string* error = nullptr);

  // The file's text: pretty-printed with four spaces, fields in declaration
  // order, so the same list always gives the same text.
  std::string ToText() const;
  // Writes ToText() to a file atomically (the previous file stays intact on failure).
  bool Save(const std::filesystem::path& file, std::string* error = nullptr) const;
};
