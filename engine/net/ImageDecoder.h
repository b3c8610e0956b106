#pragma once
// A decoded picture: width, height and 8-bit RGBA pixels, rows from the top.
// Downloaded pictures (PNG or JPEG) and built-in picture assets
// ("ICON/touxiang") are decoded into this record; a sprite is made of its
// pixels for the widgets.
//
//   std::shared_ptr<engine::DecodedImage> icon = engine::Resources::Load<engine::DecodedImage>("ICON/touxiang");

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"

namespace engine {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Pictures above this many pixels are refused (a tiny hostile file can
// claim a huge size).
constexpr std::int64_t kMaxImagePixels = 4096LL * 4096LL;

// Decodes PNG or JPEG bytes (told apart by their signature). Null with a
// reason in `error` for anything else, damaged data or an oversized picture.
std::shared_ptr<DecodedImage> DecodeImage(std::string_view bytes, std::string* error = nullptr);

// Picture assets by path without extension (".png", ".jpg", ".jpeg").
template <>
struct ResourceLoader<DecodedImage> {
  static std::shared_ptr<DecodedImage> Load(std::string_view path);
};

}  // namespace engine
