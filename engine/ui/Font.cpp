/*
 * Measures text and line metrics through SDL_ttf and loads fonts by system name, JSON description
 * or TrueType path. A font owns one handle that is resized on demand, so the measuring calls,
 * though const, change shared state, and alternating between pixel sizes keeps dropping the glyph
 * cache. When no file could be opened, the metrics come from fixed ratios of the pixel size, so
 * layout still gets numbers.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <cmath>

#include "engine/log/Debug.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

// The static keeps the first result, so a failed start of SDL_ttf is not tried again.
bool EnsureTtf() {
  static bool ok = TTF_WasInit() || TTF_Init() == 0;
  return ok;
}
}  // namespace

struct Font::Handle {
  TTF_Font* font = nullptr;
  int currentSize = 0;
  ~Handle() {
    if (font) TTF_CloseFont(font);
  }
  // The font at a pixel size; changing the size drops SDL_ttf's glyph cache,
  // so it only happens when the size really changes.
  TTF_Font* At(int px) {
    if (!font) return nullptr;
    if (px != currentSize) {
      // On failure currentSize stays as it was, so the next call tries again, and the null sends
      // the caller to its estimate.
      if (TTF_SetFontSize(font, px) != 0) return nullptr;
      currentSize = px;
    }
    return font;
  }
};

// Defaulted here because unique_ptr needs the complete Handle to delete it.
Font::~Font() = default;

bool Font::loaded() const { return handle_ && handle_->font; }

std::filesystem::path Font::SystemFontFile(std::string_view name) {
  // Only a plain file name is accepted. An asset path such as "Fonts/Title" gives an empty result,
  // and Load moves on to its asset forms.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return {};
  std::filesystem::path p = std::filesystem::path(kSystemFontDir) / (std::string(name) + ".ttf");
  std::error_code ec;
  // The error_code overload answers false on a file system error instead of throwing.
  return std::filesystem::is_regular_file(p, ec) ? p : std::filesystem::path{};
}

std::shared_ptr<Font> Font::Open(std::string name, std::filesystem::path file, int size, bool dynamic,
                                 float lineHeight) {
  std::shared_ptr<Font> f(new Font());
  f->name_ = std::move(name);
  f->file_ = std::move(file);
  // A size of zero or less becomes 32; a line height of zero or less becomes 0, which makes
  // lineHeight() measure instead.
  f->size_ = size > 0 ? size : 32;
  f->dynamic_ = dynamic;
  f->lineHeightOverride_ = lineHeight > 0 ? lineHeight : 0;
  f->handle_ = std::make_unique<Handle>();
  if (EnsureTtf() && !f->file_.empty()) {
    f->handle_->font = TTF_OpenFont(f->file_.string().c_str(), f->size_);
    f->handle_->currentSize = f->size_;
  }
  // The font is returned even without a file, so callers get estimates rather than null.
  if (!f->handle_->font)
    Debug::LogWarning("font " + f->name_ + ": cannot open " + f->file_.string() + "; text sizes are estimated");
  return f;
}

std::shared_ptr<Font> Font::Default() {
  // Kept for the whole process (never destroyed after SDL_ttf at exit).
  static std::shared_ptr<Font>* font =
      new std::shared_ptr<Font>(Open("DejaVuSans", SystemFontFile("DejaVuSans"), 32));
  return *font;
}

float Font::LineHeight(int px) const {
  if (px <= 0) return 0;
  // A fixed font ignores the requested size: one of size 64 asked for 20 answers with its metrics
  // at 64.
  if (!dynamic_) px = size_;
  if (TTF_Font* f = handle_ ? handle_->At(px) : nullptr) return static_cast<float>(TTF_FontLineSkip(f));
  // Estimate: 32 pixels give ceil(37.44) = 38.
  return std::ceil(px * 1.17f);
}

float Font::lineHeight() const {
  if (lineHeightOverride_ > 0) return lineHeightOverride_;
  return LineHeight(size_);
}

float Font::Ascent(int px) const {
  if (px <= 0) return 0;
  if (!dynamic_) px = size_;
  if (TTF_Font* f = handle_ ? handle_->At(px) : nullptr) return static_cast<float>(TTF_FontAscent(f));
  return std::ceil(px * 0.93f);
}

float Font::Measure(std::string_view utf8, int px) const {
  if (utf8.empty() || px <= 0) return 0;
  if (!dynamic_) px = size_;
  // The copy also supplies the terminating null that a string_view does not promise.
  std::string text = Utf8::Sanitize(utf8);
  if (TTF_Font* f = handle_ ? handle_->At(px) : nullptr) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) return static_cast<float>(w);
  }
  // Estimate: 10 characters at 20 pixels give 110.
  return static_cast<float>(Utf8::Length(text)) * px * 0.55f;
}

std::shared_ptr<Font> ResourceLoader<Font>::Load(std::string_view path) {
  // A system font wins over an asset of the same name.
  if (auto sys = Font::SystemFontFile(path); !sys.empty()) return Font::Open(std::string(path), sys, 32);
  if (auto desc = Assets::Find(path, {".json"})) {
    std::string error;
    auto text = Assets::ReadFile(*desc);
    auto j = text ? TryParseJson(*text, &error) : std::nullopt;
    if (!j || !j->is_object()) {
      Debug::LogError("font " + std::string(path) + " is not a JSON object: " + error);
      return nullptr;
    }
    std::string file = j->value("file", std::string("DejaVuSans"));
    int size = 32;
    float lineHeight = 0;
    bool dynamic = true;
    try {
      if (auto it = j->find("size"); it != j->end()) FieldCodec<int>::Read(*it, size, nullptr);
      if (auto it = j->find("lineHeight"); it != j->end()) FieldCodec<float>::Read(*it, lineHeight, nullptr);
      if (auto it = j->find("dynamic"); it != j->end()) FieldCodec<bool>::Read(*it, dynamic, nullptr);
    } catch (const std::exception& e) {
      Debug::LogError("font " + std::string(path) + ": " + e.what());
      return nullptr;
    }
    std::filesystem::path ttf = Font::SystemFontFile(file);
    if (ttf.empty()) {
      // The empty extension lets the description name its file in full, as in "Fonts/x.ttf".
      auto found = Assets::Find(file, {"", ".ttf"});
      if (!found) {
        Debug::LogError("font " + std::string(path) + ": no font file \"" + file + "\"");
        return nullptr;
      }
      ttf = *found;
    }
    return Font::Open(std::string(path), ttf, size, dynamic, lineHeight);
  }
  if (auto ttf = Assets::Find(path, {".ttf"})) return Font::Open(std::string(path), *ttf, 32);
  return nullptr;
}

void FieldCodec<std::shared_ptr<Font>>::Read(const Json& j, std::shared_ptr<Font>& v, ReadContext*) {
  if (!j.is_string()) detail::TypeMismatch(j, "a font name or path");
  std::string path = j.get<std::string>();
  if (path.empty()) {
    v.reset();
    return;
  }
  // The default is fetched directly so that its name shares the one process-wide instance.
  v = path == "DejaVuSans" ? Font::Default() : Resources::Load<Font>(path);
  if (!v) {
    Debug::LogError("missing font \"" + path + "\"; using DejaVuSans");
    v = Font::Default();
  }
}

Json FieldCodec<std::shared_ptr<Font>>::Write(const std::shared_ptr<Font>& v, WriteContext*) {
  if (!v) return nullptr;
  // A font that Read replaced by the fallback is saved as DejaVuSans, not under the name that was
  // missing.
  return v->name();
}

}  // namespace engine
