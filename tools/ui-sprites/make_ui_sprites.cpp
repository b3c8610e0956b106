// Draws the pictures of the shared screens (busy indicator frames, the
// no-connection warning, rounded panels and buttons, the splash) and writes
// them as PNG files. Every picture is made of simple shapes, anti-aliased by
// 4 x 4 supersampling, so the output is the same on every run.
//
//   make_ui_sprites ASSET_DIR

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
  int w, h;
  std::vector<Rgba> px;
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

// Straight-alpha "over" blending of colour c with coverage a.
void Blend(Rgba& d, Rgba c, float a) {
  float sa = c.a * a;
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) {
    d = {};
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

// Fills the shape `inside(x, y)` (pixel coordinates, y down) with colour c.
void Fill(Picture& p, Rgba c, const std::function<bool(float, float)>& inside) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      if (hits) Blend(p.at(x, y), c, hits / 16.0f);
    }
}

auto Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

auto RoundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
    float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
    return dx * dx + dy * dy <= r * r;
  };
}

// A ring sector: radius between r0 and r1, angle (degrees, 0 = right, counter-clockwise, y up) between a0 and a1.
auto Arc(float cx, float cy, float r0, float r1, float a0, float a1) {
  return [=](float x, float y) {
    float dx = x - cx, dy = cy - y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d < r0 || d > r1) return false;
    float a = std::atan2(dy, dx) * 180 / kPi;
    return a >= a0 && a <= a1;
  };
}

// A thick line segment with round ends.
auto Stroke(float x0, float y0, float x1, float y1, float half) {
  return [=](float x, float y) {
    float vx = x1 - x0, vy = y1 - y0;
    float t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    float px = x0 + vx * t - x, py = y0 + vy * t - y;
    return px * px + py * py <= half * half;
  };
}

bool Write(const Picture& p, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::vector<std::uint8_t> bytes(p.px.size() * 4);
  for (size_t i = 0; i < p.px.size(); ++i) {
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    bytes[i * 4 + 0] = q(p.px[i].r);
    bytes[i * 4 + 1] = q(p.px[i].g);
    bytes[i * 4 + 2] = q(p.px[i].b);
    bytes[i * 4 + 3] = q(p.px[i].a);
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(p.w);
  img.height = static_cast<png_uint_32>(p.h);
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, file.string().c_str(), 0, bytes.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_ui_sprites: cannot write %s: %s\n", file.string().c_str(), img.message);
    return false;
  }
  std::printf("wrote %s (%dx%d)\n", file.string().c_str(), p.w, p.h);
  return true;
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out);
}

const Rgba kWhite{1, 1, 1, 1};

// Busy indicator: twelve dots on a ring; the bright head moves one dot per
// frame and the dots behind it fade, so the frames loop seamlessly.
bool LoadingFrames(const std::filesystem::path& dir) {
  const int frames = 12, size = 128;
  for (int f = 0; f < frames; ++f) {
    Picture p(size, size);
    for (int i = 0; i < frames; ++i) {
      int behind = (f - i + frames) % frames;  // 0 = the head
      float a = std::max(0.18f, 1.0f - behind * 0.11f);
      float r = 9.5f - behind * 0.35f;
      float ang = kPi / 2 - 2 * kPi * i / frames;  // clockwise from the top
      float cx = size / 2 + std::cos(ang) * 46, cy = size / 2 - std::sin(ang) * 46;
      Fill(p, {1.0f, 0.86f, 0.35f, a}, Circle(cx, cy, r));
    }
    char name[32];
    std::snprintf(name, sizeof name, "loading_%02d.png", f);
    if (!Write(p, dir / name)) return false;
  }
  return true;
}

// A rounded white panel for nine-slicing (tinted by the widget's colour).
bool RoundedPanel(const std::filesystem::path& file, int size, float radius, int border) {
  Picture p(size, size);
  Fill(p, kWhite, RoundRect(0, 0, static_cast<float>(size), static_cast<float>(size), radius));
  if (!Write(p, file)) return false;
  std::filesystem::path meta = file;
  meta.replace_extension(".sprite.json");
  std::string b = std::to_string(border);
  return WriteText(meta, "{ \"border\": { \"x\": " + b + ", \"y\": " + b + ", \"z\": " + b + ", \"w\": " + b + " } }\n");
}

// "No connection": signal arcs crossed by a slash.
bool NoSignalIcon(const std::filesystem::path& file) {
  const int s = 160;
  Picture p(s, s);
  const float cx = s / 2.0f, cy = s * 0.78f;
  Fill(p, kWhite, Circle(cx, cy, 11));
  for (int k = 0; k < 3; ++k) {
    float r0 = 30 + k * 26.0f;
    Fill(p, kWhite, Arc(cx, cy, r0, r0 + 13, 45, 135));
  }
  Fill(p, {0.95f, 0.3f, 0.25f, 1}, Stroke(30, 30, s - 30.0f, s - 22.0f, 9));
  return Write(p, file);
}

// The splash: evening sky, two hills and a row of small round runners.
bool Splash(const std::filesystem::path& file) {
  const int w = 360, h = 640;
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float t = static_cast<float>(y) / h;
      p.at(x, y) = {0.33f + 0.5f * t, 0.55f + 0.25f * t, 0.95f - 0.25f * t, 1};
    }
  Fill(p, {1.0f, 0.93f, 0.6f, 1}, Circle(282, 250, 40));
  Fill(p, {0.36f, 0.72f, 0.36f, 1}, Circle(60, 760, 330));
  Fill(p, {0.28f, 0.62f, 0.32f, 1}, Circle(340, 800, 320));
  // The track: a lighter band narrowing to the horizon.
  Fill(p, {0.93f, 0.84f, 0.62f, 1}, [](float x, float y) {
    if (y < 470) return false;
    float half = 30 + (y - 470) * 0.9f;
    return std::fabs(x - 180) <= half;
  });
  const Rgba colours[] = {{0.95f, 0.45f, 0.35f, 1}, {0.35f, 0.6f, 0.95f, 1}, {0.98f, 0.78f, 0.25f, 1},
                          {0.7f, 0.45f, 0.9f, 1}, {0.35f, 0.85f, 0.7f, 1}};
  for (int i = 0; i < 5; ++i) {
    float cx = 110 + i * 35.0f, cy = 560 - (i % 2) * 14.0f;
    Fill(p, colours[i], Circle(cx, cy, 15));
    Fill(p, kWhite, Circle(cx - 5, cy - 4, 4.5f));
    Fill(p, kWhite, Circle(cx + 5, cy - 4, 4.5f));
    Fill(p, {0.1f, 0.1f, 0.15f, 1}, Circle(cx - 4, cy - 4, 2));
    Fill(p, {0.1f, 0.1f, 0.15f, 1}, Circle(cx + 6, cy - 4, 2));
  }
  return Write(p, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_ui_sprites ASSET_DIR\n");
    return 2;
  }
  std::filesystem::path assets = argv[1];
  bool ok = LoadingFrames(assets / "UtilityUI/LoadingUI") &&
            RoundedPanel(assets / "UtilityUI/NoNetWarningUI/panel.png", 96, 36, 40) &&
            NoSignalIcon(assets / "UtilityUI/NoNetWarningUI/no_signal.png") &&
            RoundedPanel(assets / "UI/Common/round_panel.png", 96, 36, 40) &&
            RoundedPanel(assets / "UI/Common/round_button.png", 64, 28, 30) &&
            Splash(assets / "UI/Splash/splash.png");
  return ok ? 0 : 1;
}
