/*
 * Reads the mapping file and the table files it names, then fills one Contents object with their
 * rows. Init gathers all the texts first; only then does it either take over the earlier Contents
 * or run the readers. m_ready turns true only on those two complete paths, which is what
 * SharedContents relies on.
 */
#include "core/TableDataMgr.h"

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

TOLVAN_REGISTER_COMPONENT(TableDataMgr)

bool TableDataMgr::Fail(std::string message) {
  // Logged before the move on the next line empties message.
  engine::Debug::LogError(message);
  m_initError = std::move(message);
  return false;
}

bool TableDataMgr::Init(const std::shared_ptr<const Contents>& earlier) {
  m_ready = false;
  m_initError.clear();
  // Filled in place: the tables read before a broken file keep their rows.
  auto contents = std::make_shared<Contents>();
  // Has to be set before the readers run, because GetContent looks the texts up through
  // m_contents.
  m_contents = contents;

  const std::string mappingPath = GetResPath(MAPPINGTABLE_NAME);
  auto mapping = engine::Resources::LoadText(mappingPath);
  if (!mapping) return Fail("table mapping file " + mappingPath + " is missing");
  std::string why;
  if (!engine::TryFromJsonText(*mapping, contents->mappingTable, &why))
    return Fail("table mapping file " + mappingPath + " is not valid: " + why);
  contents->mappingText = std::move(*mapping);
  engine::Debug::Log("解析end  ");

  for (const auto& name : contents->mappingTable.tables) {
    auto text = engine::Resources::LoadText(GetResPath(name));
    if (!text) return Fail("table file " + GetResPath(name) + " listed in " + mappingPath + " is missing");
    contents->allTable[name] = std::move(*text);
  }
  // The same texts parse to the same rows.
  if (earlier && earlier->mappingText == contents->mappingText && earlier->allTable == contents->allTable) {
    // Drops the half-filled Contents made above; its readers have parsed nothing yet.
    m_contents = earlier;
    m_ready = true;
    return true;
  }

  for (ITableDataReader* reader : contents->helper.Ordered()) {
    engine::Debug::Log(reader->ResName());
    // A registered table that the mapping does not list gives an empty text here.
    std::string content = GetContent(reader->ResName());
    if (!reader->DeserializeObject(content, &why))
      return Fail("table " + reader->ResName() + " could not be read: " + why);
  }
  m_ready = true;
  return true;
}

std::string TableDataMgr::GetContent(const std::string& resName) const {
  std::string text;
  if (m_contents) {
    auto it = m_contents->allTable.find(resName);
    if (it != m_contents->allTable.end()) text = it->second;
  }
  if (text.empty()) engine::Debug::LogError("tableData is null. name: " + resName);
  return text;
}
