#pragma once
// Lines of text as textures, drawn with SDL2_ttf: the label's font (DejaVu
// Sans unless it names another) with a fallback font for glyphs it lacks
// (CJK, when a CJK font is installed). Each (font, pixel size, text) is
// rendered once and kept while it is drawn. A frame whose texts are all
// cached allocates nothing; a new text reuses what a forgotten one held.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct TextTexture {
  unsigned id = 0;    // GL texture: white with coverage in alpha
  int width = 0, height = 0;
  int ascent = 0;     // pixels from the top of the texture to the baseline
};

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // One line (or, with wrapWidth > 0, a block wrapped at that many pixels).
  // Null when the text is empty or no font can be opened.
  const TextTexture* Get(const std::filesystem::path& fontFile, int pixelSize, const std::string& utf8,
                         int wrapWidth = 0);
  // Frees textures not drawn for a while; call once a frame.
  void EndFrame();
  // Spare entries back up to their number and buckets for them, so the
  // texts a run shows for the first time take no new entry (a scene load
  // calls it).
  void MakeRoom();
  void Shutdown();
  size_t cachedTextures() const { return textures_.size(); }

  // The first installed CJK font of a short list, or empty.
  static const std::filesystem::path& FallbackFontFile();

 private:
  struct Cached {
    TextTexture texture;
    long lastUsed = 0;
  };
  using Textures = std::unordered_map<std::string, Cached>;
  static constexpr size_t kSpareEntries = 64;
  static constexpr size_t kCachedTexts = 512;  // buckets made at the start
  static constexpr size_t kKeyRoom = 160;      // font file, size, wrap and text

  void* FontAt(const std::string& file, int px);  // TTF_Font*
  // The entry for key_, made from a spare one when there is one.
  Cached& Insert();
  // The line in codepoints_ as a surface: runs of the label's font and of
  // the fallback font on one baseline. Null when nothing could be drawn.
  void* RenderLine(void* font, int px, int ascent);  // SDL_Surface*
  unsigned Upload(void* surface);                    // SDL_Surface*

  std::map<std::pair<std::string, int>, void*> fonts_;
  Textures textures_;
  // Entries of forgotten texts, kept to hold new ones without allocating.
  std::vector<Textures::node_type> spare_;
  // Scratch, kept between calls.
  std::string key_;
  std::pair<std::string, int> fontKey_;
  std::vector<std::uint32_t> codepoints_;
  std::string run_;
  std::vector<void*> parts_;
  std::vector<std::uint8_t> pixels_;
  long frame_ = 0;
};

}  // namespace engine
