/*
 * Turns strings into GL textures and caches them by font file, pixel size, wrap width and text. A
 * lookup that misses takes a cache entry, opens the font, rasterises the text, flips the pixels
 * and uploads them. Renderings that fail stay in the cache with texture id 0, so the same text is
 * not tried again while it is in use. EndFrame advances the frame count that ages entries and
 * turns stale ones into spares for later misses. The methods hand work to each other through
 * shared scratch members, and uploading, ageing and shutting down need the GL context to be
 * current.
 */
#include "engine/backends/sdl/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <charconv>
#include <iterator>
#include <vector>

#include "engine/log/Debug.h"

namespace engine {

namespace {
// The age must exceed this, and it is checked every 30 frames: a text last used in frame 10 has
// age 110 at frame 120 and stays, and age 140 at frame 150 and goes.
constexpr long kForgetTextAfterFrames = 120;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Splits UTF-8 into code points (invalid bytes become U+FFFD).
void Decode(const std::string& s, std::vector<std::uint32_t>& out) {
  out.clear();
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xE4 >> 4 is 14, so three bytes. A
    // continuation byte such as 0x80 fits no pattern and gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut short by the end of the string is handled like a bad lead byte, so the loop
    // below never reads past the end. Only one byte is skipped, and decoding resumes at the next.
    if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits, and each later byte adds six. For E4 B8 AD the
    // mask is 0x0F, giving 4, then 0x138, then 0x4E2D.
    Uint32 cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
}

// The inverse of Decode for the half-open range [from, to); what out held is replaced. U+00E9
// becomes C3 A9.
void Encode(const std::vector<std::uint32_t>& cps, size_t from, size_t to, std::string& out) {
  out.clear();
  for (size_t i = from; i < to; ++i) {
    Uint32 c = cps[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

// Formats on the stack, so nothing is allocated beyond what out may need to grow. A 32-bit int
// takes at most 11 characters with its sign, so the conversion cannot run out of room.
void AppendNumber(std::string& out, int value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// Get keeps a reference to the path's string while it works, so the path has to be an object that
// outlives the call.
const std::filesystem::path& DefaultFontFile() {
  static const std::filesystem::path file(kDefaultFont);
  return file;
}
}  // namespace

TextRenderer::TextRenderer() {
  // Spare entries (with room for a typical key) and buckets from the start:
  // a text met for the first time in the middle of a run then allocates
  // nothing for its cache entry.
  spare_.reserve(kSpareEntries);
  textures_.reserve(kCachedTexts);
  MakeRoom();
}

void TextRenderer::MakeRoom() {
  while (spare_.size() < kSpareEntries) {
    // A key no text has ('\x1e' is not in any font file name).
    std::string key;
    // Reserved before the short key is assigned: Insert can later write a key of up to this length
    // into the same buffer.
    key.reserve(kKeyRoom);
    key.assign(1, '\x1e');
    AppendNumber(key, static_cast<int>(spare_.size()));
    // The entry is made in the map and taken out at once, which leaves the set of cached texts as
    // it was and yields a node with its key buffer already allocated.
    spare_.push_back(textures_.extract(textures_.try_emplace(std::move(key)).first));
  }
  // Counts the live entries as well as the spares, so that inserting every spare causes no rehash:
  // with 500 cached texts this asks for 564, not 512.
  textures_.reserve(std::max(kCachedTexts, textures_.size() + kSpareEntries));
}
// Deletes GL textures if any are left, so either the context is still current here or Shutdown has
// already run.
TextRenderer::~TextRenderer() { Shutdown(); }

// The search runs once, on the first call, and its result holds for the rest of the process. With
// an empty result RenderLine draws everything in the label's own font.
const std::filesystem::path& TextRenderer::FallbackFontFile() {
  static const std::filesystem::path found = [] {
    for (const char* p : {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                          "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                          "/usr/share/fonts/truetype/arphic/uming.ttc"}) {
      // With an error code, a path that cannot be examined counts as not found instead of
      // throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return std::filesystem::path(p);
    }
    return std::filesystem::path();
  }();
  return found;
}

// Starts SDL_ttf on first need. A font that cannot be opened is stored as null, so the warning
// appears once per file and size rather than for each text. The fonts belong to the cache and stay
// open until Shutdown; callers must not close them.
void* TextRenderer::FontAt(const std::string& file, int px) {
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  fontKey_.first.assign(file);
  fontKey_.second = px;
  if (auto it = fonts_.find(fontKey_); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  if (!f) Debug::LogWarning("font " + file + " could not be opened: " + TTF_GetError());
  fonts_[fontKey_] = f;
  return f;
}

// The caller keeps its surface; only the converted copy is freed here. ABGR8888 lies in memory as
// R, G, B, A on a little-endian machine, which is what GL_RGBA with unsigned bytes reads. A failed
// conversion gives 0, which Get reports as no texture.
unsigned TextRenderer::Upload(void* surface) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(static_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return 0;
  // Rows go up from the bottom in GL: flip while copying.
  pixels_.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  for (int y = 0; y < rgba->h; ++y) {
    // Source rows are pitch bytes apart, which may be more than width * 4, while the rows in
    // pixels_ are packed. Of three rows, row 0 lands in row 2.
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    std::copy(src, src + static_cast<size_t>(rgba->w) * 4,
              pixels_.data() + static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->w) * 4);
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  // GL's default minifying filter expects mipmaps, and without them the texture would be
  // incomplete when no sampler is bound.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return id;
}

// Expects Get to have filled key_ and found it missing: for a key already present, inserting the
// node would leave the old entry in place. The returned reference stays valid when the map
// rehashes.
TextRenderer::Cached& TextRenderer::Insert() {
  if (spare_.empty()) return textures_[key_];
  Textures::node_type node = std::move(spare_.back());
  spare_.pop_back();
  node.key().assign(key_);
  // A spare still carries the id of a texture that EndFrame deleted. Without this reset, a failed
  // rendering would hand out that dead id.
  node.mapped() = Cached{};
  return textures_.insert(std::move(node)).position->second;
}

// Cuts codepoints_ into the longest runs that one font can draw, renders each, and joins them left
// to right. The caller owns the returned surface.
void* TextRenderer::RenderLine(void* fontHandle, int px, int ascent) {
  auto* font = static_cast<TTF_Font*>(fontHandle);
  const SDL_Color white{255, 255, 255, 255};
  const std::filesystem::path& fallbackFile = FallbackFontFile();
  auto* fallback = fallbackFile.empty() ? nullptr : static_cast<TTF_Font*>(FontAt(fallbackFile.native(), px));
  parts_.clear();
  int width = 0, height = TTF_FontHeight(font);
  for (size_t i = 0; i < codepoints_.size();) {
    // ASCII stays with the label's font even where a glyph is missing. With a fallback at hand,
    // "AB" followed by a character the font lacks gives the runs [0, 2) and [2, 3).
    auto own = [&](Uint32 cp) { return !fallback || cp < 0x80 || TTF_GlyphIsProvided32(font, cp); };
    bool mine = own(codepoints_[i]);
    size_t j = i;
    while (j < codepoints_.size() && own(codepoints_[j]) == mine) ++j;
    TTF_Font* f = mine ? font : fallback;
    Encode(codepoints_, i, j, run_);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, run_.c_str(), white)) {
      // Keep the fallback run on the same baseline.
      s->userdata = reinterpret_cast<void*>(static_cast<intptr_t>(std::max(0, ascent - TTF_FontAscent(f))));
      width += s->w;
      height = std::max(height, s->h + static_cast<int>(reinterpret_cast<intptr_t>(s->userdata)));
      parts_.push_back(s);
    }
    i = j;
  }
  if (parts_.empty()) return nullptr;
  auto* first = static_cast<SDL_Surface*>(parts_[0]);
  // A single run that needs no shift is already the finished line and is passed on without a copy.
  if (parts_.size() == 1 && first->userdata == nullptr) return first;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  int x = 0;
  for (void* part : parts_) {
    auto* s = static_cast<SDL_Surface*>(part);
    // A blending blit would mix the white glyphs with the empty black surface and darken their
    // edges. A plain copy keeps colour and coverage as they are.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect dst{x, static_cast<int>(reinterpret_cast<intptr_t>(s->userdata)), s->w, s->h};
    if (surface) SDL_BlitSurface(s, nullptr, surface, &dst);
    x += s->w;
    // Each part is freed even when the joined surface could not be created.
    SDL_FreeSurface(s);
  }
  return surface;
}

// The result points into the cache and is not the caller's to free. Further calls to Get do not
// move it, but EndFrame may drop it once it has gone unused for long enough, and Shutdown drops it
// at once.
const TextTexture* TextRenderer::Get(const std::filesystem::path& fontFile, int px, const std::string& utf8,
                                     int wrapWidth) {
  if (utf8.empty() || px <= 0) return nullptr;
  // Capped before the key is built, so sizes 600 and 900 share the entry for 512.
  px = std::min(px, 512);
  const std::string& file = (fontFile.empty() ? DefaultFontFile() : fontFile).native();
  // The key is built in a kept string: looking up a cached text allocates nothing.
  key_.assign(file);
  // The separators keep the fields apart: without them, size 1 with wrap 20 and size 12 with wrap
  // 0 would both read "120".
  key_ += '\x1f';
  AppendNumber(key_, px);
  key_ += '\x1f';
  AppendNumber(key_, wrapWidth);
  key_ += '\x1f';
  key_.append(utf8);
  if (auto it = textures_.find(key_); it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture.id ? &it->second.texture : nullptr;
  }
  // The entry exists before the first step that can fail. An early return below leaves its id at
  // 0, and the next call for this text ends at the lookup above.
  Cached& c = Insert();
  c.lastUsed = frame_;
  auto* font = static_cast<TTF_Font*>(FontAt(file, px));
  if (!font) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  c.texture.ascent = TTF_FontAscent(font);

  SDL_Surface* surface = nullptr;
  if (wrapWidth > 0) {
    // A wrapped block is laid out by SDL_ttf in the one font; only single lines are split into
    // fallback runs.
    surface = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), white, static_cast<Uint32>(wrapWidth));
  } else {
    Decode(utf8, codepoints_);
    surface = static_cast<SDL_Surface*>(RenderLine(font, px, c.texture.ascent));
  }
  if (!surface) return nullptr;
  c.texture.width = surface->w;
  c.texture.height = surface->h;
  c.texture.id = Upload(surface);
  SDL_FreeSurface(surface);
  return c.texture.id ? &c.texture : nullptr;
}

// Must come after the frame's last Get, since it starts the next frame's count.
void TextRenderer::EndFrame() {
  ++frame_;
  if (frame_ % 30 != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kForgetTextAfterFrames) {
      if (it->second.texture.id) glDeleteTextures(1, &it->second.texture.id);
      // Extracting or erasing invalidates this iterator but no other, so the next one is fetched
      // first.
      auto next = std::next(it);
      if (spare_.size() < kSpareEntries) spare_.push_back(textures_.extract(it));
      else textures_.erase(it);
      it = next;
    } else {
      ++it;
    }
  }
}

// May run more than once, as each container is left empty. Spares need no texture deletion:
// EndFrame did that before setting them aside.
void TextRenderer::Shutdown() {
  for (auto& [k, c] : textures_)
    if (c.texture.id) glDeleteTextures(1, &c.texture.id);
  textures_.clear();
  spare_.clear();
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(static_cast<TTF_Font*>(f));
  fonts_.clear();
}

}  // namespace engine
