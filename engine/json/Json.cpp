/*
 * Converts the engine's vectors, quaternions and colours to and from JSON objects with one key per
 * component. Reading goes through RequireObject and ReadNumber, which throw through TypeMismatch
 * on a wrong type. The target is assigned only after its components have been read, so a throw
 * leaves it as it was. Writing uses WriteFloat in single precision, which keeps the text short and
 * turns infinities and NaN into 0.
 */
#include "engine/json/Json.h"

namespace engine {

namespace {
// A missing or null key counts as 0, so {"x":2} reads as the Vector2 (2, 0); text or a boolean
// throws.
float ReadNumber(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return 0.0f;
  if (!it->is_number()) detail::TypeMismatch(*it, "a number");
  return it->get<float>();
}
void RequireObject(const Json& j) {
  if (!j.is_object()) detail::TypeMismatch(j, "an object");
}
}  // namespace

void FieldCodec<Vector2>::Read(const Json& j, Vector2& v, ReadContext*) {
  RequireObject(j);
  v = {ReadNumber(j, "x"), ReadNumber(j, "y")};
}
Json FieldCodec<Vector2>::Write(const Vector2& v, WriteContext*) {
  return Json{{"x", detail::WriteFloat(v.x, true)}, {"y", detail::WriteFloat(v.y, true)}};
}
void FieldCodec<Vector3>::Read(const Json& j, Vector3& v, ReadContext*) {
  RequireObject(j);
  v = {ReadNumber(j, "x"), ReadNumber(j, "y"), ReadNumber(j, "z")};
}
Json FieldCodec<Vector3>::Write(const Vector3& v, WriteContext*) {
  return Json{{"x", detail::WriteFloat(v.x, true)}, {"y", detail::WriteFloat(v.y, true)},
              {"z", detail::WriteFloat(v.z, true)}};
}
void FieldCodec<Vector4>::Read(const Json& j, Vector4& v, ReadContext*) {
  RequireObject(j);
  v = {ReadNumber(j, "x"), ReadNumber(j, "y"), ReadNumber(j, "z"), ReadNumber(j, "w")};
}
Json FieldCodec<Vector4>::Write(const Vector4& v, WriteContext*) {
  return Json{{"x", detail::WriteFloat(v.x, true)}, {"y", detail::WriteFloat(v.y, true)},
              {"z", detail::WriteFloat(v.z, true)}, {"w", detail::WriteFloat(v.w, true)}};
}
void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& v, ReadContext*) {
  RequireObject(j);
  // With no component given, the result is identity, not the all-zero value ReadNumber would
  // produce, which is no rotation. Once one key is present the others read as 0.
  if (!j.contains("w") && !j.contains("x") && !j.contains("y") && !j.contains("z")) {
    v = Quaternion::identity();
    return;
  }
  v = Quaternion{ReadNumber(j, "x"), ReadNumber(j, "y"), ReadNumber(j, "z"), ReadNumber(j, "w")};
}
Json FieldCodec<Quaternion>::Write(const Quaternion& v, WriteContext*) {
  return Json{{"x", detail::WriteFloat(v.x, true)}, {"y", detail::WriteFloat(v.y, true)},
              {"z", detail::WriteFloat(v.z, true)}, {"w", detail::WriteFloat(v.w, true)}};
}

// Colours read from {"r","g","b","a"} (a defaults to 1) or from "#RRGGBB[AA]" text.
void FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext*) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // The leading '#' is optional, so "FF8000" and "#FF8000" are the same colour.
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) detail::TypeMismatch(j, "a colour #RRGGBB or #RRGGBBAA");
    auto hex = [&](size_t i) {
      unsigned value = 0;
      auto r = std::from_chars(s.data() + i, s.data() + i + 2, value, 16);
      // from_chars stops at the first character that isn't a hex digit, so "1G" would pass as 1
      // without the check that both characters were used.
      if (r.ec != std::errc() || r.ptr != s.data() + i + 2) detail::TypeMismatch(j, "a colour #RRGGBB or #RRGGBBAA");
      return static_cast<float>(value) / 255.0f;
    };
    // "#FF8000" gives r = 1, g = 128/255 (about 0.502), b = 0 and, having six digits, a = 1.
    v = Color{hex(0), hex(2), hex(4), s.size() == 8 ? hex(6) : 1.0f};
    return;
  }
  RequireObject(j);
  // The a key is tested first because ReadNumber would turn a missing one into 0, a fully
  // transparent colour.
  v = Color{ReadNumber(j, "r"), ReadNumber(j, "g"), ReadNumber(j, "b"), j.contains("a") ? ReadNumber(j, "a") : 1.0f};
}
Json FieldCodec<Color>::Write(const Color& v, WriteContext*) {
  return Json{{"r", detail::WriteFloat(v.r, true)}, {"g", detail::WriteFloat(v.g, true)},
              {"b", detail::WriteFloat(v.b, true)}, {"a", detail::WriteFloat(v.a, true)}};
}

}  // namespace engine
