#pragma once
// The one JSON mapping for records: save data, tables, level files, templates
// and back-end answers all go through FieldCodec, so the rules hold everywhere:
//   - keys are field names; a missing key (or null) keeps the field's default;
//   - keys the record does not have are ignored;
//   - writing is compact, in field declaration order, base-class fields first;
//   - a value of the wrong type is an error (JsonError), never a crash.
//
// A record lists its fields once:
//   struct SkinData { int ID = 0; bool Active = false; TOLVAN_RECORD(SkinData, ID, Active) };
//   struct Derived : Base { int extra = 0; TOLVAN_RECORD_DERIVED(Derived, Base, extra) };
//
// This header needs nothing but the JSON library, so the wire records in
// protocol/ and the back end use it without the rest of the engine;
// engine/json/Json.h adds the engine's value types (vectors, colours).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json/ForEach.h"

namespace engine {

using Json = nlohmann::ordered_json;

}  // namespace engine

// The JSON type is compiled once, in Record.cpp, instead of in every file that uses it.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;

namespace engine {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object;
class GameObject;

// Reading a template: references are paths relative to the template root and
// are resolved once the whole tree exists.
struct ReadContext {
  virtual ~ReadContext() = default;
  virtual void Defer(std::function<void()> fixup) = 0;
  // The object at a slash-separated path below the root ("" is the root), or null.
  virtual GameObject* ResolvePath(const std::string& path) = 0;
};

// Writing a template: references become paths relative to the root.
struct WriteContext {
  virtual ~WriteContext() = default;
  virtual std::optional<std::string> PathOf(const Object* object) = 0;
};

// Copying a tree: references into the copied tree are remapped to the copy.
struct CopyContext {
  virtual ~CopyContext() = default;
  virtual Object* Map(Object* original) = 0;  // original itself when outside the tree
};

template <class C, class M>
struct Field {
  const char* name;
  M C::*member;
};

template <class T, class = void>
struct HasFields : std::false_type {};
template <class T>
struct HasFields<T, std::void_t<decltype(T::tolvan_fields())>> : std::true_type {};

template <class T, class = void>
struct FieldCodec;

namespace detail {
[[noreturn]] void TypeMismatch(const Json& j, const char* want);
Json WriteFloat(double v, bool single);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, ReadContext*) {
    if (!j.is_boolean()) detail::TypeMismatch(j, "a boolean");
    v = j.get<bool>();
  }
  static Json Write(const bool& v, WriteContext*) { return v; }
  static void Copy(const bool& s, bool& d, CopyContext*) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& j, T& v, ReadContext*) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
      if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) detail::TypeMismatch(j, "an integer in range");
        v = static_cast<T>(u);
      } else {
        auto s = j.get<std::int64_t>();
        if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            (s > 0 && static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
          detail::TypeMismatch(j, "an integer in range");
        v = static_cast<T>(s);
      }
      return;
    }
    if (j.is_number_float()) {
      double d = j.get<double>();
      if (std::floor(d) == d && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
          d <= static_cast<double>(std::numeric_limits<T>::max())) {
        v = static_cast<T>(d);
        return;
      }
    }
    detail::TypeMismatch(j, "an integer");
  }
  static Json Write(const T& v, WriteContext*) { return v; }
  static void Copy(const T& s, T& d, CopyContext*) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& j, T& v, ReadContext*) {
    if (!j.is_number()) detail::TypeMismatch(j, "a number");
    v = j.get<T>();
  }
  static Json Write(const T& v, WriteContext*) { return detail::WriteFloat(v, std::is_same_v<T, float>); }
  static void Copy(const T& s, T& d, CopyContext*) { d = s; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Read(const Json& j, T& v, ReadContext* c) {
    U u{};
    FieldCodec<U>::Read(j, u, c);
    v = static_cast<T>(u);
  }
  static Json Write(const T& v, WriteContext*) { return static_cast<U>(v); }
  static void Copy(const T& s, T& d, CopyContext*) { d = s; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext*) {
    if (!j.is_string()) detail::TypeMismatch(j, "a string");
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, WriteContext*) { return v; }
  static void Copy(const std::string& s, std::string& d, CopyContext*) { d = s; }
};

// Absent and empty are different: an absent key or null reads as nullopt.
template <class T>
struct FieldCodec<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, ReadContext* c) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v.emplace();  // read in place: deferred reference fixups keep the address
    FieldCodec<T>::Read(j, *v, c);
  }
  static Json Write(const std::optional<T>& v, WriteContext* c) {
    return v ? FieldCodec<T>::Write(*v, c) : Json(nullptr);
  }
  static void Copy(const std::optional<T>& s, std::optional<T>& d, CopyContext* c) {
    if (!s) {
      d.reset();
      return;
    }
    T t{};
    FieldCodec<T>::Copy(*s, t, c);
    d = std::move(t);
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext* c) {
    if (!j.is_array()) detail::TypeMismatch(j, "an array");
    // Elements are read in place: deferred reference fixups keep their
    // addresses, and moving the vector keeps its buffer.
    std::vector<T> out(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      if (!j[i].is_null()) FieldCodec<T>::Read(j[i], out[i], c);
    v = std::move(out);
  }
  static Json Write(const std::vector<T>& v, WriteContext* c) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e, c));
    return a;
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext* c) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], c);
  }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
  static void Read(const Json& j, std::map<std::string, T>& v, ReadContext* c) {
    if (!j.is_object()) detail::TypeMismatch(j, "an object");
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) FieldCodec<T>::Read(it.value(), v[it.key()], c);
  }
  static Json Write(const std::map<std::string, T>& v, WriteContext* c) {
    Json o = Json::object();
    for (const auto& [k, e] : v) o[k] = FieldCodec<T>::Write(e, c);
    return o;
  }
  static void Copy(const std::map<std::string, T>& s, std::map<std::string, T>& d, CopyContext*) { d = s; }
};

// Records with a field list, nested inside other records.
template <class T>
struct FieldCodec<T, std::enable_if_t<HasFields<T>::value>>;

template <class T>
void ReadFields(const Json& j, T& record, ReadContext* ctx = nullptr);
template <class T>
Json WriteFields(const T& record, WriteContext* ctx = nullptr);
template <class T>
void CopyFields(const T& src, T& dst, CopyContext* ctx);

template <class T>
struct FieldCodec<T, std::enable_if_t<HasFields<T>::value>> {
  static void Read(const Json& j, T& v, ReadContext* c) { ReadFields(j, v, c); }
  static Json Write(const T& v, WriteContext* c) { return WriteFields(v, c); }
  static void Copy(const T& s, T& d, CopyContext* c) { CopyFields(s, d, c); }
};

// Raw JSON kept as it is (for data whose shape is decided by its reader).
template <>
struct FieldCodec<Json> {
  static void Read(const Json& j, Json& v, ReadContext*) { v = j; }
  static Json Write(const Json& v, WriteContext*) { return v; }
  static void Copy(const Json& s, Json& d, CopyContext*) { d = s; }
};

template <class T>
void ReadFields(const Json& j, T& record, ReadContext* ctx) {
  if (!j.is_object()) detail::TypeMismatch(j, "an object");
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              auto it = j.find(f.name);
              if (it == j.end() || it->is_null()) return;
              try {
                using M = std::remove_cvref_t<decltype(record.*(f.member))>;
                FieldCodec<M>::Read(*it, record.*(f.member), ctx);
              } catch (const JsonError& e) {
                throw JsonError(std::string(f.name) + ": " + e.what());
              }
            }(),
            ...);
      },
      T::tolvan_fields());
}

template <class T>
Json WriteFields(const T& record, WriteContext* ctx) {
  Json o = Json::object();
  std::apply(
      [&](const auto&... f) {
        ((o[f.name] = FieldCodec<std::remove_cvref_t<decltype(record.*(f.member))>>::Write(record.*(f.member), ctx)),
         ...);
      },
      T::tolvan_fields());
  return o;
}

template <class T>
void CopyFields(const T& src, T& dst, CopyContext* ctx) {
  std::apply(
      [&](const auto&... f) {
        (FieldCodec<std::remove_cvref_t<decltype(src.*(f.member))>>::Copy(src.*(f.member), dst.*(f.member), ctx), ...);
      },
      T::tolvan_fields());
}

// Whole-record helpers.
template <class T>
std::string ToJsonText(const T& record) {
  return WriteFields(record).dump();
}
template <class T>
std::string ToJsonTextPretty(const T& record, int indent = 4) {
  return WriteFields(record).dump(indent);
}

// Arrays and objects nested deeper than this are refused before parsing:
// the parser recurses once per level, and no file or answer of the game
// comes near it.
inline constexpr int kMaxJsonDepth = 64;

// Parses text; nullopt (with a message) when it is not valid JSON or nests
// deeper than kMaxJsonDepth. Every parse of outside text goes through here.
std::optional<Json> TryParseJson(std::string_view text, std::string* error = nullptr);

// Parses text into a fresh record; on any error returns false with a readable
// message and leaves `out` untouched.
template <class T>
bool TryFromJsonText(std::string_view text, T& out, std::string* error = nullptr) {
  std::optional<Json> j = TryParseJson(text, error);
  if (!j) return false;
  try {
    T fresh{};
    ReadFields(*j, fresh);
    out = std::move(fresh);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

}  // namespace engine

// Field-list macros.
#define TOLVAN_FIELD_ENTRY(name) ::engine::Field<Self, decltype(Self::name)>{#name, &Self::name}

#define TOLVAN_RECORD(Class, ...)                                           \
 public:                                                                    \
  using Self = Class;                                                       \
  static auto tolvan_fields() { return std::make_tuple(TOLVAN_PP_FOR_EACH(TOLVAN_FIELD_ENTRY, __VA_ARGS__)); }

#define TOLVAN_RECORD_DERIVED(Class, Base, ...)                           \
 public:                                                                  \
  using Self = Class;                                                     \
  static auto tolvan_fields() {                                           \
    return std::tuple_cat(Base::tolvan_fields(),                          \
                          std::make_tuple(TOLVAN_PP_FOR_EACH(TOLVAN_FIELD_ENTRY, __VA_ARGS__))); \
  }

// A record with no fields of its own beyond its base (or none at all).
#define TOLVAN_RECORD_EMPTY(Class) \
 public:                           \
  using Self = Class;              \
  static auto tolvan_fields() { return std::tuple<>{}; }
