#pragma once
// Lines of text as textures, drawn with SDL2_ttf: the label's font (DejaVu
// Sans unless it names another) with a fallback font for glyphs it lacks
// (CJK, when a CJK font is installed). Each (font, pixel size, text) is
// rendered once and kept while it is drawn.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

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
  void Shutdown();
  size_t cachedTextures() const { return textures_.size(); }

  // The first installed CJK font of a short list, or empty.
  static std::filesystem::path FallbackFontFile();

 private:
  struct Cached {
    TextTexture texture;
    long lastUsed = 0;
  };
  void* FontAt(const std::filesystem::path& file, int px);  // TTF_Font*
  std::map<std::pair<std::string, int>, void*> fonts_;
  std::unordered_map<std::string, Cached> textures_;
  long frame_ = 0;
};

}  // namespace engine
