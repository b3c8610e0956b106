/*
 * Builds sprites from textures and converts sprites and rectangles to and from JSON. Loading
 * starts with a sprite of the whole texture and then lets an optional settings file override
 * single fields. A missing texture gives null, while bad settings are logged and the sprite is
 * still returned.
 */
#include "engine/ui/Sprite.h"

#include "engine/log/Debug.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot) {
  if (!texture) return nullptr;
  auto s = std::make_shared<Sprite>();
  const std::string& n = texture->source.empty() ? texture->name : texture->source;
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
  // string. "UI/icons/play.png" becomes "play.png".
  s->name = n.empty() ? "Sprite" : n.substr(n.find_last_of('/') + 1);
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  return s;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture) {
  // Checked here too, because the texture's size is read before the other overload gets to test
  // it.
  if (!texture) return nullptr;
  return Create(texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
}

std::shared_ptr<Sprite> ResourceLoader<Sprite>::Load(std::string_view path) {
  TexturePtr tex = Resources::Load<Texture>(path);
  if (!tex) return nullptr;
  auto s = Sprite::Create(tex);
  // Optional settings next to the picture: "<name>.sprite.json" with any of
  // "rect", "pivot", "border" (left, bottom, right, top) and "pixelsPerUnit".
  if (auto meta = Assets::Find(std::string(path) + ".sprite", {".json"})) {
    std::string error;
    auto text = Assets::ReadFile(*meta);
    auto j = text ? TryParseJson(*text, &error) : std::nullopt;
    try {
      // An unreadable file, a parse error and a non-object value all end in the handler below.
      if (!j || !j->is_object()) throw JsonError(error.empty() ? "not a JSON object" : error);
      // Fields go straight into the sprite, so those read before a failure keep their new values
      // and the rest keep their defaults.
      if (auto it = j->find("rect"); it != j->end()) FieldCodec<Rect>::Read(*it, s->rect, nullptr);
      if (auto it = j->find("pivot"); it != j->end()) FieldCodec<Vector2>::Read(*it, s->pivot, nullptr);
      if (auto it = j->find("border"); it != j->end()) FieldCodec<Vector4>::Read(*it, s->border, nullptr);
      if (auto it = j->find("pixelsPerUnit"); it != j->end()) FieldCodec<float>::Read(*it, s->pixelsPerUnit, nullptr);
    } catch (const std::exception& e) {
      Debug::LogError("sprite settings " + meta->string() + ": " + e.what());
    }
  }
  return s;
}

void FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v, ReadContext*) {
  if (!j.is_string()) detail::TypeMismatch(j, "a sprite path");
  std::string path = j.get<std::string>();
  // An empty path means no sprite on purpose, so nothing is logged.
  if (path.empty()) {
    v.reset();
    return;
  }
  v = Resources::Load<Sprite>(path);
  if (!v) Debug::LogError("missing sprite \"" + path + "\"");
}

Json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v, WriteContext*) {
  // Only the source path is written, not rect, pivot or border. A texture without a source has no
  // path to load again, so null is written.
  if (!v || !v->texture || v->texture->source.empty()) return nullptr;
  return v->texture->source;
}

void FieldCodec<Rect>::Read(const Json& j, Rect& v, ReadContext*) {
  if (!j.is_object()) detail::TypeMismatch(j, "a rectangle {x, y, width, height}");
  auto num = [&](const char* k) {
    auto it = j.find(k);
    // An absent or null key counts as 0. The rectangle is replaced as a whole, so {"width": 5}
    // also sets x, y and height to 0.
    if (it == j.end() || it->is_null()) return 0.0f;
    if (!it->is_number()) detail::TypeMismatch(*it, "a number");
    return it->get<float>();
  };
  v = Rect(num("x"), num("y"), num("width"), num("height"));
}

Json FieldCodec<Rect>::Write(const Rect& v, WriteContext*) {
  return Json{{"x", detail::WriteFloat(v.x, true)}, {"y", detail::WriteFloat(v.y, true)},
              {"width", detail::WriteFloat(v.width, true)}, {"height", detail::WriteFloat(v.height, true)}};
}

}  // namespace engine
