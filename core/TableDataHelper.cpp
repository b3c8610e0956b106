/*
 * Builds one reader per table and keeps it in two ways: by row class for lookups, and in
 * registration order for parsing.
 */
#include "core/TableDataHelper.h"

#include "engine/log/Debug.h"

TableDataHelper::TableDataHelper() { Register(); }

void TableDataHelper::Register() {
  Add(std::make_unique<TableDataReader<GroupTable>>("GroupTable"));
  Add(std::make_unique<TableDataReader<LevelTable>>("LevelTable"));
  Add(std::make_unique<TableDataReader<ParamTable>>("ParamTable"));
  Add(std::make_unique<TableDataReader<SkinShopTable>>("SkinShopTable"));
  Add(std::make_unique<TableDataReader<EndGroupTable>>("EndGroupTable"));
  Add(std::make_unique<TableDataReader<SpecialLevelTable>>("SpecialLevelTable"));
}

bool TableDataHelper::Add(std::unique_ptr<ITableDataReader> reader) {
  if (!reader) return false;
  auto type = reader->Type();
  if (Readers.count(type)) {
    engine::Debug::LogError("a second table reader for " + reader->ResName() + " was refused");
    return false;
  }
  // The raw pointer is taken before the move below empties reader. Readers owns the object, so
  // removing an entry there would leave m_order dangling.
  m_order.push_back(reader.get());
  Readers.emplace(type, std::move(reader));
  return true;
}
