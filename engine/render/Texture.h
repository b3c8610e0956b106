#pragma once
// A texture as the game sees it: an asset path or downloaded image bytes
// (PNG or JPEG, decoded by the window's renderer when first drawn) or raw
// RGBA pixels. Width and height are read from the image header, so
// headless runs know a texture's size without decoding it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture {
 public:
  Texture();

  // An image file's bytes; null when the bytes are not a PNG or JPEG image.
  static std::shared_ptr<Texture> FromEncoded(std::vector<std::uint8_t> bytes, std::string name = {});
  // Raw pixels, 4 bytes a pixel (RGBA), rows from the top.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                             std::string name = {});
  // Reads width and height from a PNG or JPEG header; false for other data.
  static bool ReadImageSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);

  std::string name;
  std::string source;  // asset path, for writing templates back
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  int width() const { return width_; }
  int height() const { return height_; }
  // Set by the renderer once it decoded the image (JPEG sizes, for example).
  void SetSize(int w, int h) {
    width_ = w;
    height_ = h;
  }
  const std::vector<std::uint8_t>& encoded() const { return encoded_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::uint64_t id() const { return id_; }

 private:
  std::uint64_t id_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> encoded_;
  std::vector<std::uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

// "Textrues/road" finds Textrues/road.png (or .jpg).
template <>
struct ResourceLoader<Texture> {
  static std::shared_ptr<Texture> Load(std::string_view path);
};

// In templates a texture is its asset path.
template <>
struct FieldCodec<TexturePtr> {
  static void Read(const Json& j, TexturePtr& v, ReadContext*);
  static Json Write(const TexturePtr& v, WriteContext*);
  static void Copy(const TexturePtr& s, TexturePtr& d, CopyContext*) { d = s; }
};

}  // namespace engine
