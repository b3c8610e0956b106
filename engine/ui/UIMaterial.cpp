/*
 * Supplies UI materials from two shared built-ins or from JSON assets, and stores a material
 * reference in JSON as a path string. The loader checks the built-in names before it touches any
 * asset, and records the path as the name of what it loads. Writing emits that name, so reading it
 * back goes through the same lookup.
 */
#include "engine/ui/UIMaterial.h"

#include "engine/log/Debug.h"

namespace engine {

std::shared_ptr<UIMaterial> UIMaterial::Default() {
  // The holder is allocated once and never deleted, so every call shares one instance that static
  // teardown does not destroy.
  static std::shared_ptr<UIMaterial>* m = new std::shared_ptr<UIMaterial>(new UIMaterial{"UI/Default", UIShader::Default});
  return *m;
}

std::shared_ptr<UIMaterial> UIMaterial::Gray() {
  static std::shared_ptr<UIMaterial>* m = new std::shared_ptr<UIMaterial>(new UIMaterial{"UI/Gray", UIShader::Grayscale});
  return *m;
}

std::shared_ptr<UIMaterial> ResourceLoader<UIMaterial>::Load(std::string_view path) {
  if (path == "UI/Default") return UIMaterial::Default();
  if (path == "UI/Gray") return UIMaterial::Gray();
  auto text = Resources::LoadText(path);
  if (!text) return nullptr;
  std::string error;
  auto j = TryParseJson(*text, &error);
  if (!j || !j->is_object()) {
    Debug::LogError("material " + std::string(path) + " is not a JSON object: " + error);
    return nullptr;
  }
  std::string shader = j->value("shader", std::string("Default"));
  auto m = std::make_shared<UIMaterial>();
  m->name = std::string(path);
  if (shader == "Default") {
    m->shader = UIShader::Default;
  } else if (shader == "Grayscale") {
    m->shader = UIShader::Grayscale;
  } else {
    Debug::LogError("material " + std::string(path) + ": unknown shader \"" + shader + "\"");
    return nullptr;
  }
  return m;
}

void FieldCodec<std::shared_ptr<UIMaterial>>::Read(const Json& j, std::shared_ptr<UIMaterial>& v, ReadContext*) {
  if (!j.is_string()) detail::TypeMismatch(j, "a material path");
  std::string path = j.get<std::string>();
  if (path.empty()) {
    // An empty path clears the reference without logging, unlike a path that fails to load.
    v.reset();
    return;
  }
  v = Resources::Load<UIMaterial>(path);
  if (!v) Debug::LogError("missing material \"" + path + "\"; using the default");
}

Json FieldCodec<std::shared_ptr<UIMaterial>>::Write(const std::shared_ptr<UIMaterial>& v, WriteContext*) {
  if (!v) return nullptr;
  return v->name;
}

}  // namespace engine
