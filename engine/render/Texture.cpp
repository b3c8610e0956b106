/*
 * Builds textures from PNG or JPEG bytes or from raw RGBA pixels. For encoded images only the
 * headers are read, to learn the size; the bytes move into the texture undecoded. The resource
 * loader reads a file, passes it through FromEncoded and records the path as the source, which the
 * field codec later writes back to JSON.
 */
#include "engine/render/Texture.h"

#include "engine/log/Debug.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextTextureId{1};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool PngSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // 24 bytes cover the signature, the first chunk's length and type, and the two sizes at offsets
  // 16 and 20, so the reads below stay in bounds.
  if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return false;
  if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
  std::uint32_t pw = BigEndian32(&b[16]), ph = BigEndian32(&b[20]);
  if (pw == 0 || ph == 0 || pw > 65535 || ph > 65535) return false;
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

// Walks the JPEG markers to the first start-of-frame segment.
bool JpegSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return false;
    std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers have no length field, so only their own two bytes are skipped.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker: a segment at offset 2 with length 16
    // puts the next marker at 20.
    size_t len = (size_t{b[i + 2]} << 8) | b[i + 3];
    if (len < 2) return false;
    // C4, C8 and CC lie in the same range but do not start a frame.
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (i + 9 > b.size()) return false;
      h = (b[i + 5] << 8) | b[i + 6];
      w = (b[i + 7] << 8) | b[i + 8];
      return w > 0 && h > 0;
    }
    i += 2 + len;
  }
  return false;
}
}  // namespace

Texture::Texture() : id_(g_nextTextureId++) {}

bool Texture::ReadImageSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
  return PngSize(bytes, width, height) || JpegSize(bytes, width, height);
}

std::shared_ptr<Texture> Texture::FromEncoded(std::vector<std::uint8_t> bytes, std::string name) {
  int w = 0, h = 0;
  if (!ReadImageSize(bytes, w, h)) return nullptr;
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width_ = w;
  t->height_ = h;
  t->encoded_ = std::move(bytes);
  return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                             std::string name) {
  // Widening before the multiplication avoids int overflow. A 2 x 2 image needs exactly 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return nullptr;
  auto t = std::make_shared<Texture>();
  t->name = std::move(name);
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(rgba);
  return t;
}

std::shared_ptr<Texture> ResourceLoader<Texture>::Load(std::string_view path) {
  auto file = Assets::Find(path, {".png", ".jpg", ".jpeg", ""});
  if (!file) return nullptr;
  auto text = Assets::ReadFile(*file);
  if (!text) return nullptr;
  auto t = Texture::FromEncoded(std::vector<std::uint8_t>(text->begin(), text->end()), std::string(path));
  if (!t) {
    Debug::LogError("texture " + std::string(path) + " is not a PNG or JPEG image");
    return nullptr;
  }
  t->source = std::string(path);
  return t;
}

void FieldCodec<TexturePtr>::Read(const Json& j, TexturePtr& v, ReadContext*) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) throw JsonError("a texture is an asset path");
  std::string path = j.get<std::string>();
  TexturePtr t = Resources::Load<Texture>(path);
  if (!t) throw JsonError("missing texture \"" + path + "\"");
  // Assigned only after a successful load, so a throw leaves the old texture in place.
  v = std::move(t);
}

Json FieldCodec<TexturePtr>::Write(const TexturePtr& v, WriteContext*) {
  if (!v) return nullptr;
  // A texture without a source path has nothing to load it by, so it is written as null.
  return v->source.empty() ? Json(nullptr) : Json(v->source);
}

}  // namespace engine
