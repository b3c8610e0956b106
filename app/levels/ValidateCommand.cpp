/*
 * Loads the game's tables and the level group configuration, checks them against each other and
 * prints what it finds. Problems from each step gather in one list instead of ending the run, so a
 * failed table load does not hide a configuration error. The list alone decides the exit code.
 */
#include "app/levels/ValidateCommand.h"

#include <string>
#include <vector>

#include "core/TableDataMgr.h"
#include "game/LevelConfig/LevelDataValidator.h"
#include "game/LevelConfig/LevelGroupConfig.h"
#include "game/LevelTools/TemplateCheck.h"

int RunValidate(const LevelsOptions& options, std::FILE* out) {
  std::vector<std::string> problems;
  TableDataMgr* tables = TableDataMgr::Instance();
  if (!tables->Init()) problems.push_back("tables: " + tables->InitError());

  LevelGroupConfigList config;
  std::string error;
  bool haveConfig = LevelGroupConfigList::Load(config, &error);
  if (!haveConfig) problems.push_back(error);

  // Cross-checks need both halves; a table that failed to load stays empty
  // and shows up as missing rows.
  if (tables->IsReady() && haveConfig) {
    // The validator compares table rows with the configuration, while TemplateCheck looks at the
    // configuration alone; both append to the same list, validator first.
    LevelTableSet set = LevelTableSet::From(*tables);
    LevelDataValidatorOptions vo;
    // The templates exist for all the data names: they are checked always.
    (void)options.checkTemplates;
    vo.checkTemplates = true;
    auto found = LevelDataValidator(set, config, vo).Run();
    problems.insert(problems.end(), found.begin(), found.end());
    auto structure = TemplateCheck::Run(config);
    problems.insert(problems.end(), structure.begin(), structure.end());
  }

  for (const auto& p : problems) std::fprintf(out, "%s\n", p.c_str());
  if (!problems.empty()) {
    // The count follows the problems as a last line: "1 problem", "2 problems".
    std::fprintf(out, "%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
  }
  std::fprintf(out, "level data is sound: %zu levels, %zu group rows, %zu group configurations, %zu end groups\n",
               tables->GetValues<LevelTable>().size(), tables->GetValues<GroupTable>().size(), config.lst.size(),
               tables->GetValues<EndGroupTable>().size());
  return 0;
}
