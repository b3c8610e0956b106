#pragma once
// How a renderer's surface looks: a shader name, a main colour, a texture
// and named float and colour properties that the shader reads ("_AnimLen",
// "_Tint", ...). Materials are shared: every renderer that names the same
// material asset, and every copy of a template, draws with one Material
// (which also lets the renderer draw them together).
//
// Template form (see docs/rendering.md):
//   "material": "Materials/road"                          an asset (Materials/road.json)
//   "material": {"shader":"member","color":"#FF8800","floats":{"_AnimLen":1.0}}
//   "material": {"base":"Materials/member","color":"#3388FF"}   an asset with changes

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

  std::string shader = "standard";  // standard, unlit, member, sprite, sky, transparent
  Color color = Color::white();     // "_Color"
  TexturePtr mainTexture;           // "_MainTex"
  Vector2 mainTextureScale{1, 1};
  Vector2 mainTextureOffset{0, 0};
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  bool transparent = false;  // alpha-blended, drawn after opaque surfaces, back to front
  TOLVAN_RECORD(Material, shader, color, mainTexture, mainTextureScale, mainTextureOffset, floats, colors, transparent)

  // Name for log lines; an asset's name is its path.
  std::string name;
  // The asset path when this is a material asset (written back by templates).
  std::string assetPath;

  bool HasProperty(std::string_view property) const;
  // 0 / transparent black when the property is not set.
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value) { floats[std::string(property)] = value; }
  // "_Color" is the main colour.
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color value);

  // Drawn with alpha blending (a transparent shader, flag, or colour alpha below 1).
  bool IsTransparent() const;
};

using MaterialPtr = std::shared_ptr<Material>;

// Per-renderer values drawn over the material's without changing it (the
// member animation's "_Progress", a tint "_Color").
class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view property, float value);
  // Sets the float at an index of floats() (one the block already holds),
  // without looking its name up.
  void SetFloatAt(size_t index, float value) { floats_[index].second = value; }
  void SetColor(std::string_view property, Color value);
  void SetTexture(std::string_view property, TexturePtr texture);
  bool HasFloat(std::string_view property) const { return FindFloat(property) != nullptr; }
  bool HasColor(std::string_view property) const { return FindColor(property) != nullptr; }
  float GetFloat(std::string_view property) const;
  Color GetColor(std::string_view property) const;
  const float* FindFloat(std::string_view property) const;
  const Color* FindColor(std::string_view property) const;
  const TexturePtr& texture() const { return texture_; }
  bool isEmpty() const { return floats_.empty() && colors_.empty() && !texture_; }
  void Clear();

  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
  TexturePtr texture_;
};

// Material assets: "Materials/road" reads Materials/road.json (the inline form).
template <>
struct ResourceLoader<Material> {
  static std::shared_ptr<Material> Load(std::string_view path);
};

template <>
struct FieldCodec<MaterialPtr> {
  static void Read(const Json& j, MaterialPtr& v, ReadContext*);
  static Json Write(const MaterialPtr& v, WriteContext*);
  // Copies share the material, like every renderer that names the same asset.
  static void Copy(const MaterialPtr& s, MaterialPtr& d, CopyContext*) { d = s; }
};

// Reads a material from its JSON form (asset path, or object with optional "base").
MaterialPtr ReadMaterial(const Json& j);

}  // namespace engine
