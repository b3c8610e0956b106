/*
 * Stores and finds named shader values on materials and per-renderer blocks, and turns JSON into
 * materials. ReadMaterial accepts an asset path, which goes through Resources, or an object, which
 * becomes a new material over an optional base; the asset loader and the object form both finish
 * in ReadOver. ReadMaterial reports bad input by throwing JsonError, while the loader catches
 * exceptions, logs them and returns null.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/log/Debug.h"

namespace engine {

namespace {
// The pointer leads into the vector, so it must not be kept across a Set call that adds an entry
// or across Clear.
template <class V>
V* FindIn(std::vector<std::pair<std::string, V>>& list, std::string_view key) {
  for (auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<std::string, V>>& list, std::string_view key) {
  for (const auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
// Reads a material's fields over a copy of its base: named floats and
// colours are added to the base's instead of replacing them all.
void ReadOver(const Json& j, Material& m) {
  // The base's maps are saved first because ReadFields may replace them. A base with "_AnimLen" 1
  // and "_Motion" 2 under JSON that sets only "_Motion" 3 ends with 1 and 3.
  auto floats = m.floats;
  auto colors = m.colors;
  ReadFields(j, m);
  for (auto& [k, v] : m.floats) floats[k] = v;
  for (auto& [k, v] : m.colors) colors[k] = v;
  m.floats = std::move(floats);
  m.colors = std::move(colors);
}
}  // namespace

// The two built-in names count as present even when no main texture is set.
bool Material::HasProperty(std::string_view p) const {
  if (p == "_Color" || p == "_MainTex") return true;
  return floats.count(std::string(p)) > 0 || colors.count(std::string(p)) > 0;
}

float Material::GetFloat(std::string_view p) const {
  auto it = floats.find(std::string(p));
  return it == floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view p) const {
  if (p == "_Color") return color;
  auto it = colors.find(std::string(p));
  return it == colors.end() ? Color::clear() : it->second;
}

// The main colour lives in its own member, so this never puts "_Color" into the map, where
// GetColor would not look.
void Material::SetColor(std::string_view p, Color value) {
  if (p == "_Color") color = value;
  else colors[std::string(p)] = value;
}

bool Material::IsTransparent() const {
  return transparent || shader == "transparent" || shader == "sprite" || color.a < 0.999f;
}

// An existing entry is overwritten in place and a new one goes to the end, so an index used with
// SetFloatAt stays right until Clear.
void MaterialPropertyBlock::SetFloat(std::string_view p, float value) {
  if (float* f = FindIn(floats_, p)) *f = value;
  else floats_.emplace_back(std::string(p), value);
}

void MaterialPropertyBlock::SetColor(std::string_view p, Color value) {
  if (Color* c = FindIn(colors_, p)) *c = value;
  else colors_.emplace_back(std::string(p), value);
}

// A block holds one texture whatever the property name, so a second call replaces the first.
void MaterialPropertyBlock::SetTexture(std::string_view, TexturePtr texture) { texture_ = std::move(texture); }

const float* MaterialPropertyBlock::FindFloat(std::string_view p) const { return FindIn(floats_, p); }
const Color* MaterialPropertyBlock::FindColor(std::string_view p) const { return FindIn(colors_, p); }

float MaterialPropertyBlock::GetFloat(std::string_view p) const {
  const float* f = FindFloat(p);
  return f ? *f : 0.0f;
}

Color MaterialPropertyBlock::GetColor(std::string_view p) const {
  const Color* c = FindColor(p);
  return c ? *c : Color::clear();
}

void MaterialPropertyBlock::Clear() {
  floats_.clear();
  colors_.clear();
  texture_.reset();
}

std::shared_ptr<Material> ResourceLoader<Material>::Load(std::string_view path) {
  auto file = Assets::Find(path, {".json"});
  // A file that is not found returns null without a log line, unlike the failures below.
  if (!file) return nullptr;
  auto text = Assets::ReadFile(*file);
  std::string error;
  auto json = text ? TryParseJson(*text, &error) : std::nullopt;
  if (!json || !json->is_object()) {
    Debug::LogError("material " + std::string(path) + " is not a JSON object " + error);
    return nullptr;
  }
  try {
    auto m = std::make_shared<Material>();
    if (json->contains("base")) {
      MaterialPtr base = ReadMaterial((*json)["base"]);
      // Copies the base, so the changes read next do not reach the shared asset.
      if (base) *m = *base;
    }
    ReadOver(*json, *m);
    m->name = m->assetPath = std::string(path);
    return m;
  } catch (const std::exception& e) {
    Debug::LogError("material " + std::string(path) + ": " + e.what());
    return nullptr;
  }
}

MaterialPtr ReadMaterial(const Json& j) {
  if (j.is_null()) return nullptr;
  if (j.is_string()) {
    std::string path = j.get<std::string>();
    MaterialPtr m = Resources::Load<Material>(path);
    if (!m) throw JsonError("missing material \"" + path + "\"");
    return m;
  }
  if (!j.is_object()) throw JsonError("a material is an asset path or an object");
  auto m = std::make_shared<Material>();
  if (auto b = j.find("base"); b != j.end()) {
    if (!b->is_string()) throw JsonError("\"base\" must be a material asset path");
    MaterialPtr base = ReadMaterial(*b);
    *m = *base;
    // The copy brought the base's path along; left in place, Write would save only that path and
    // lose the changes.
    m->assetPath.clear();
    m->name = base->name + " (variant)";
  }
  ReadOver(j, *m);
  return m;
}

void FieldCodec<MaterialPtr>::Read(const Json& j, MaterialPtr& v, ReadContext*) { v = ReadMaterial(j); }

// An asset is written as its path. Anything else is written by its own fields, so a variant does
// not keep its link to the base.
Json FieldCodec<MaterialPtr>::Write(const MaterialPtr& v, WriteContext*) {
  if (!v) return nullptr;
  if (!v->assetPath.empty()) return v->assetPath;
  return WriteFields(*v);
}

}  // namespace engine
