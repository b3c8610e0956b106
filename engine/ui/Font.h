#pragma once
// Fonts for text widgets: TrueType files measured with SDL2_ttf (no video
// needed, so headless runs lay text out exactly as the window draws it).
//
// Asset forms ("font" fields in templates):
//   "DejaVuSans", "DejaVuSans-Bold", ...  a system DejaVu font, native size 32
//   "Fonts/Title"       assets/Fonts/Title.json:
//                       {"file": "DejaVuSans-Bold" or "Fonts/x.ttf", "size": 64,
//                        "lineHeight": 80, "dynamic": false}
//   "Fonts/x"           assets/Fonts/x.ttf, native size 32
// A dynamic font draws at each label's font size. A fixed one ("dynamic":
// false) always draws at its own size, like a bitmap font: widgets scale it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"

namespace engine {

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& file() const { return file_; }
  int size() const { return size_; }
  bool dynamic() const { return dynamic_; }
  // The line height at the font's own size.
  float lineHeight() const;
  // Distance between baselines at a pixel size.
  float LineHeight(int pixelSize) const;
  // Height above the baseline at a pixel size.
  float Ascent(int pixelSize) const;
  // Advance width of UTF-8 text on one line.
  float Measure(std::string_view utf8, int pixelSize) const;
  // False when the file could not be opened: sizes are then estimated.
  bool loaded() const;

  // DejaVu Sans at size 32: the font of labels that name none.
  static std::shared_ptr<Font> Default();
  // A font from a TrueType file; lineHeight 0 measures it from the file.
  static std::shared_ptr<Font> Open(std::string name, std::filesystem::path file, int size, bool dynamic = true,
                                    float lineHeight = 0);
  // "DejaVuSans-Bold" -> its file in the system font folder; empty if unknown.
  static std::filesystem::path SystemFontFile(std::string_view name);

 private:
  Font() = default;
  struct Handle;
  std::string name_;
  std::filesystem::path file_;
  int size_ = 32;
  bool dynamic_ = true;
  float lineHeightOverride_ = 0;
  std::unique_ptr<Handle> handle_;
};

template <>
struct ResourceLoader<Font> {
  static std::shared_ptr<Font> Load(std::string_view path);
};

template <>
struct FieldCodec<std::shared_ptr<Font>> {
  static void Read(const Json& j, std::shared_ptr<Font>& v, ReadContext*);
  static Json Write(const std::shared_ptr<Font>& v, WriteContext*);
  static void Copy(const std::shared_ptr<Font>& s, std::shared_ptr<Font>& d, CopyContext*) { d = s; }
};

}  // namespace engine
