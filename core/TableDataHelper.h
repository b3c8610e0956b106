#pragma once
// The readers of the six tables, one per row class, in a fixed order.

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/TableDataReader.h"

class TableDataHelper {
 public:
  // Registers the six readers.
  TableDataHelper();

  // The reader registered for row class T, or null.
  template <class T>
  TableDataReader<T>* TryGetReader() const {
    auto it = Readers.find(typeid(T));
    return it == Readers.end() ? nullptr : static_cast<TableDataReader<T>*>(it->second.get());
  }

  // Readers in registration order (the order tables are parsed in).
  const std::vector<ITableDataReader*>& Ordered() const { return m_order; }

  // Adds a reader; false (and an error line) when its row class already has one.
  bool Add(std::unique_ptr<ITableDataReader> reader);

  std::unordered_map<std::type_index, std::unique_ptr<ITableDataReader>> Readers;

 private:
  void Register();
  std::vector<ITableDataReader*> m_order;
};
