#pragma once
// The tuning tables. Init reads the mapping file "Cfg/MappingTable", keeps
// the text of every file it lists, and lets each table's reader parse its
// file; afterwards rows are looked up by id or listed in file order.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MonoSingleton.h"
#include "core/TableDataHelper.h"
#include "core/Tables.h"

class TableDataMgr : public MonoSingleton<TableDataMgr> {
  TOLVAN_COMPONENT(TableDataMgr, MonoSingleton<TableDataMgr>)
 public:
  static constexpr const char* MAPPINGTABLE_NAME = "MappingTable";

  // Reads every table. Stops at the first file that is missing or broken,
  // with an error line, and returns false; tables parsed before it keep
  // their rows, the others stay empty. Reading again starts afresh.
  bool Init();
  // Init has run to the end.
  bool IsReady() const { return m_ready; }
  // Why the last Init stopped (empty after a complete one).
  const std::string& InitError() const { return m_initError; }

  // The row of table T with this id, or null.
  template <class T>
  const T* GetValue(int key) const {
    auto* reader = m_tableDataHelper ? m_tableDataHelper->TryGetReader<T>() : nullptr;
    return reader ? reader->GetValue(key) : nullptr;
  }
  // Every row of table T in file order (empty before Init).
  template <class T>
  const std::vector<T>& GetValues() const {
    static const std::vector<T> none;
    auto* reader = m_tableDataHelper ? m_tableDataHelper->TryGetReader<T>() : nullptr;
    return reader ? reader->GetValues() : none;
  }

  // The stored text of a listed file; logs an error when it is empty or
  // was not listed.
  std::string GetContent(const std::string& resName) const;
  static std::string GetResPath(std::string_view fileName) { return "Cfg/" + std::string(fileName); }

  const TableList<std::string>& MappingTable() const { return m_mappingTable; }
  const TableDataHelper* Helper() const { return m_tableDataHelper.get(); }

 private:
  bool Fail(std::string message);

  TableList<std::string> m_mappingTable;
  std::unordered_map<std::string, std::string> m_allTable;
  std::unique_ptr<TableDataHelper> m_tableDataHelper;
  bool m_ready = false;
  std::string m_initError;
};
