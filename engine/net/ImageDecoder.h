#pragma once
// Decoding of downloaded pictures (PNG or JPEG) into width, height and 8-bit
// RGBA pixels, rows from the top; a texture and a sprite are made of the
// pixels (engine/render/Texture.h, engine/ui/Sprite.h). Decoding at once,
// rather than when first drawn, tells a damaged download from a picture.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace engine
