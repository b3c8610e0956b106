#pragma once
// One reader per table: parses the table file's text into rows kept by id
// and in file order.

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Tables.h"
#include "engine/json/Json.h"

class ITableDataReader {
 public:
  virtual ~ITableDataReader() = default;
  // The row class this reader parses.
  virtual std::type_index Type() const = 0;
  // The table's file name (and the row class's name).
  virtual const std::string& ResName() const = 0;
  // Parses a table file and adds its rows. False, with the reason, when the
  // text is not a valid table of this row class or two rows share an ID;
  // the reader then keeps the rows it had before.
  virtual bool DeserializeObject(std::string_view content, std::string* error = nullptr) = 0;
};

template <class T>
class TableDataReader : public ITableDataReader {
 public:
  explicit TableDataReader(std::string resName) : ResName_(std::move(resName)) {}

  std::type_index Type() const override { return typeid(T); }
  const std::string& ResName() const override { return ResName_; }

  bool DeserializeObject(std::string_view content, std::string* error = nullptr) override {
    TableList<T> parsed;
    std::string why;
    if (!engine::TryFromJsonText(content, parsed, &why)) {
      if (error) *error = why;
      return false;
    }
    // Check every id first, so a table with a duplicate adds nothing.
    std::unordered_map<int, size_t> index = m_mapDatas;
    for (size_t i = 0; i < parsed.tables.size(); ++i) {
      int id = parsed.tables[i].ID;
      if (!index.emplace(id, m_lstDatas.size() + i).second) {
        if (error) *error = "two rows with ID " + std::to_string(id);
        return false;
      }
    }
    m_mapDatas = std::move(index);
    m_lstDatas.reserve(m_lstDatas.size() + parsed.tables.size());
    for (auto& row : parsed.tables) m_lstDatas.push_back(std::move(row));
    return true;
  }

  // The row with this id, or null.
  const T* GetValue(int key) const {
    auto it = m_mapDatas.find(key);
    return it == m_mapDatas.end() ? nullptr : &m_lstDatas[it->second];
  }
  // Every row in file order.
  const std::vector<T>& GetValues() const { return m_lstDatas; }

 private:
  std::unordered_map<int, size_t> m_mapDatas;  // ID -> position in m_lstDatas
  std::vector<T> m_lstDatas;
  std::string ResName_;
};
