#pragma once
// Reads an answer against its record the strict way: every key of the answer must be a
// field of the record, and every field that cannot be absent (anything but std::optional)
// must be there, at every depth (records inside records, lists of records). The ordinary
// reader keeps defaults for missing keys and ignores unknown ones, so a field renamed on
// one side would read as a default without this check.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/json/Record.h"

namespace tolvan::test {

namespace contract_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
void Check(const engine::Json& j, const std::string& path, std::vector<std::string>& problems);

template <class T>
void CheckRecord(const engine::Json& j, const std::string& path, std::vector<std::string>& problems) {
  if (!j.is_object()) return;  // a type mismatch: the ordinary reader reports it
  std::set<std::string> fields;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              using M = std::remove_cvref_t<decltype(std::declval<T&>().*(f.member))>;
              fields.insert(f.name);
              const std::string at = path + "." + f.name;
              auto it = j.find(f.name);
              if (it == j.end()) {
                if (!IsOptional<M>::value) problems.push_back(at + ": missing");
              } else {
                Check<M>(*it, at, problems);
              }
            }(),
            ...);
      },
      T::tolvan_fields());
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!fields.count(it.key())) problems.push_back(path + "." + it.key() + ": not a field of the record");
}

template <class T>
void Check(const engine::Json& j, const std::string& path, std::vector<std::string>& problems) {
  if constexpr (IsOptional<T>::value) {
    if (!j.is_null()) Check<typename T::value_type>(j, path, problems);
  } else if constexpr (engine::HasFields<T>::value) {
    CheckRecord<T>(j, path, problems);
  } else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string> &&
                       !std::is_same_v<T, engine::Json>) {
    if constexpr (requires { typename T::mapped_type; }) {
      if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
          Check<typename T::mapped_type>(it.value(), path + "." + it.key(), problems);
    } else if (j.is_array()) {
      for (std::size_t i = 0; i < j.size(); ++i)
        Check<typename T::value_type>(j[i], path + "[" + std::to_string(i) + "]", problems);
    }
  }
}

}  // namespace contract_detail

// What does not fit record R in the JSON text: unreadable text, a value of the wrong type,
// a key R lacks, a key R needs that is missing. Empty when the text fits.
template <class R>
std::vector<std::string> RecordMismatches(const std::string& text) {
  std::vector<std::string> problems;
  std::optional<engine::Json> j = engine::TryParseJson(text);
  if (!j) return {"not valid JSON"};
  try {
    R record{};
    engine::ReadFields(*j, record);
  } catch (const std::exception& e) {
    problems.push_back(std::string("does not read: ") + e.what());
  }
  contract_detail::CheckRecord<R>(*j, "", problems);
  return problems;
}

}  // namespace tolvan::test
