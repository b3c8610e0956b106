#pragma once
// The tuning tables. Init reads the mapping file "Cfg/MappingTable", keeps
// the text of every file it lists, and lets each table's reader parse its
// file; afterwards rows are looked up by id or listed in file order.
// What Init read is never changed afterwards, so a later manager (after an
// engine restart) can take it over instead of reading the files again.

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
  // their rows, the others stay empty. Reading again starts afresh. With
  // `earlier` (what a complete Init read before, see SharedContents), the
  // files are still read, and when every text is the one read then, those
  // rows are taken over instead of being parsed again.
  struct Contents;
  bool Init(const std::shared_ptr<const Contents>& earlier = nullptr);
  // Init has run to the end.
  bool IsReady() const { return m_ready; }

  // What a complete Init read: the mapping, the files' texts and the rows.
  struct Contents {
    std::string mappingText;
    TableList<std::string> mappingTable;
    std::unordered_map<std::string, std::string> allTable;
    TableDataHelper helper;
  };
  // The tables of the last complete Init; null otherwise. Never changed
  // afterwards, so any later manager may take them over (see Init).
  std::shared_ptr<const Contents> SharedContents() const { return m_ready ? m_contents : nullptr; }
  // Why the last Init stopped (empty after a complete one).
  const std::string& InitError() const { return m_initError; }

  // The row of table T with this id, or null.
  template <class T>
  const T* GetValue(int key) const {
    auto* reader = m_contents ? m_contents->helper.TryGetReader<T>() : nullptr;
    return reader ? reader->GetValue(key) : nullptr;
  }
  // Every row of table T in file order (empty before Init).
  template <class T>
  const std::vector<T>& GetValues() const {
    static const std::vector<T> none;
    auto* reader = m_contents ? m_contents->helper.TryGetReader<T>() : nullptr;
    return reader ? reader->GetValues() : none;
  }

  // The stored text of a listed file; logs an error when it is empty or
  // was not listed.
  std::string GetContent(const std::string& resName) const;
  static std::string GetResPath(std::string_view fileName) { return "Cfg/" + std::string(fileName); }

  const TableList<std::string>& MappingTable() const {
    static const TableList<std::string> none;
    return m_contents ? m_contents->mappingTable : none;
  }
  const TableDataHelper* Helper() const { return m_contents ? &m_contents->helper : nullptr; }

 private:
  bool Fail(std::string message);

  std::shared_ptr<const Contents> m_contents;
  bool m_ready = false;
  std::string m_initError;
};
