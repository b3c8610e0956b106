#include "core/TableDataMgr.h"

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(TableDataMgr)

bool TableDataMgr::Fail(std::string message) {
  engine::Debug::LogError(message);
  m_initError = std::move(message);
  return false;
}

bool TableDataMgr::Init() {
  m_ready = false;
  m_initError.clear();
  m_mappingTable = {};
  m_allTable.clear();
  m_tableDataHelper = std::make_unique<TableDataHelper>();

  const std::string mappingPath = GetResPath(MAPPINGTABLE_NAME);
  auto mapping = engine::Resources::LoadText(mappingPath);
  if (!mapping) return Fail("table mapping file " + mappingPath + " is missing");
  std::string why;
  if (!engine::TryFromJsonText(*mapping, m_mappingTable, &why))
    return Fail("table mapping file " + mappingPath + " is not valid: " + why);
  engine::Debug::Log("解析end  ");

  for (const auto& name : m_mappingTable.tables) {
    auto text = engine::Resources::LoadText(GetResPath(name));
    if (!text) return Fail("table file " + GetResPath(name) + " listed in " + mappingPath + " is missing");
    m_allTable[name] = std::move(*text);
  }

  for (ITableDataReader* reader : m_tableDataHelper->Ordered()) {
    engine::Debug::Log(reader->ResName());
    std::string content = GetContent(reader->ResName());
    if (!reader->DeserializeObject(content, &why))
      return Fail("table " + reader->ResName() + " could not be read: " + why);
  }
  m_ready = true;
  return true;
}

std::string TableDataMgr::GetContent(const std::string& resName) const {
  auto it = m_allTable.find(resName);
  std::string text = it == m_allTable.end() ? std::string() : it->second;
  if (text.empty()) engine::Debug::LogError("tableData is null. name: " + resName);
  return text;
}
