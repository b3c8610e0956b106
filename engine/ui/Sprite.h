#pragma once
// Sprites: a rectangle of a texture with a pivot. Sprites load by asset path
// from PNG (or JPEG) files: "UtilityUI/LoadingUI/loading_00" reads
// assets/UtilityUI/LoadingUI/loading_00.png. The texture knows its size from
// the file's header; the window backend decodes the pixels when it first
// draws it, so headless runs never decode images. A downloaded picture
// becomes a sprite with Sprite::Create(texture, {0, 0, w, h}).
//
// Optional settings next to a picture, "<name>.sprite.json": any of
// "rect", "pivot", "border" (left, bottom, right, top in pixels, for
// sliced images) and "pixelsPerUnit".

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
 public:
  std::string name;
  TexturePtr texture;
  Rect rect;                  // in texture pixels, origin at the bottom-left
  Vector2 pivot{0.5f, 0.5f};  // normalised, inside rect
  Vector4 border{};           // left, bottom, right, top in pixels, for sliced images
  float pixelsPerUnit = 100;

  // A sprite of a rectangle of a texture.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f});
  // A sprite of the whole texture.
  static std::shared_ptr<Sprite> Create(TexturePtr texture);
  // The size a widget shows it at natively (its rectangle in pixels).
  Vector2 nativeSize() const { return rect.size(); }
};

template <>
struct ResourceLoader<Sprite> {
  // The sprite of a whole picture; null when there is none.
  static std::shared_ptr<Sprite> Load(std::string_view path);
};

// Sprites in templates are asset paths; a missing sprite is logged and
// left empty so the rest of the screen still loads.
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static void Read(const Json& j, std::shared_ptr<Sprite>& v, ReadContext*);
  static Json Write(const std::shared_ptr<Sprite>& v, WriteContext*);
  static void Copy(const std::shared_ptr<Sprite>& s, std::shared_ptr<Sprite>& d, CopyContext*) { d = s; }
};

template <>
struct FieldCodec<Rect> {
  static void Read(const Json& j, Rect& v, ReadContext*);
  static Json Write(const Rect& v, WriteContext*);
  static void Copy(const Rect& s, Rect& d, CopyContext*) { d = s; }
};

}  // namespace engine
