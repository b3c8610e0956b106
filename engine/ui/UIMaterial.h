#pragma once
// How a widget is shaded. Widgets draw with the default material (texture
// times colour) unless they name another: "UI/Gray" draws the same picture
// in grey (used to show locked or unavailable things). Other materials are
// JSON assets: {"shader": "Default" | "Grayscale"}.

#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"

namespace engine {

enum class UIShader { Default = 0, Grayscale = 1 };

class UIMaterial {
 public:
  std::string name;
  UIShader shader = UIShader::Default;

  static std::shared_ptr<UIMaterial> Default();  // "UI/Default"
  static std::shared_ptr<UIMaterial> Gray();     // "UI/Gray"
};

template <>
struct ResourceLoader<UIMaterial> {
  static std::shared_ptr<UIMaterial> Load(std::string_view path);
};

template <>
struct FieldCodec<std::shared_ptr<UIMaterial>> {
  static void Read(const Json& j, std::shared_ptr<UIMaterial>& v, ReadContext*);
  static Json Write(const std::shared_ptr<UIMaterial>& v, WriteContext*);
  static void Copy(const std::shared_ptr<UIMaterial>& s, std::shared_ptr<UIMaterial>& d, CopyContext*) { d = s; }
};

}  // namespace engine
