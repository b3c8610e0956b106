// Draws the pictures of the screens between levels and writes them as PNG
// files: the skin shop (skin icons and their locked looks, the pillar, its
// selection frame), the settings switches, the lottery dial and pointer,
// the challenge icons, the end-group badges, the museum's locked and
// exhibition looks and the small icons the screens share. Every picture is
// made of simple shapes, anti-aliased by 4 x 4 supersampling, in the flat,
// round style of the other UI pictures, so the output is the same on every
// run.
//
//   make_screen_sprites ASSET_DIR

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba Darker(Rgba c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Rgba Lighter(Rgba c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }

struct Picture {
  int w, h;
  std::vector<Rgba> px;
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

using Shape = std::function<bool(float, float)>;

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

// Fills `inside(x, y)` (pixel coordinates, y down) with the colour that
// `paint(x, y)` gives at each pixel.
void FillWith(Picture& p, const std::function<Rgba(float, float)>& paint, const Shape& inside) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      if (hits) Blend(p.at(x, y), paint(x + 0.5f, y + 0.5f), hits / 16.0f);
    }
}
void Fill(Picture& p, Rgba c, const Shape& inside) {
  FillWith(p, [c](float, float) { return c; }, inside);
}
// A vertical gradient from top colour to bottom colour between y0 and y1.
void FillGradient(Picture& p, Rgba top, Rgba bottom, float y0, float y1, const Shape& inside) {
  FillWith(p, [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); }, inside);
}

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Shape Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return (x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry) <= 1; };
}
Shape Ring(float cx, float cy, float r0, float r1) {
  return [=](float x, float y) {
    float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= r0 * r0 && d <= r1 * r1;
  };
}
Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
    float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
    return dx * dx + dy * dy <= r * r;
  };
}
Shape RoundFrame(float x0, float y0, float x1, float y1, float r, float width) {
  Shape outer = RoundRect(x0, y0, x1, y1, r);
  Shape inner = RoundRect(x0 + width, y0 + width, x1 - width, y1 - width, std::max(0.0f, r - width));
  return [=](float x, float y) { return outer(x, y) && !inner(x, y); };
}
// A ring sector; angles in degrees, 0 = right, counter-clockwise, y up.
Shape Arc(float cx, float cy, float r0, float r1, float a0, float a1) {
  return [=](float x, float y) {
    float dx = x - cx, dy = cy - y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d < r0 || d > r1) return false;
    float a = std::atan2(dy, dx) * 180 / kPi;
    return a >= a0 && a <= a1;
  };
}
// A thick segment with round ends.
Shape Stroke(float x0, float y0, float x1, float y1, float half) {
  return [=](float x, float y) {
    float vx = x1 - x0, vy = y1 - y0;
    float t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    float px = x0 + vx * t - x, py = y0 + vy * t - y;
    return px * px + py * py <= half * half;
  };
}
Shape Polygon(std::vector<std::pair<float, float>> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [xi, yi] = pts[i];
      auto [xj, yj] = pts[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}
// A regular star with n points.
Shape Star(float cx, float cy, float r0, float r1, int n) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 2 * n; ++i) {
    float a = -kPi / 2 + i * kPi / n;
    float r = i % 2 ? r0 : r1;
    pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
  }
  return Polygon(pts);
}
Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return a(x, y) || b(x, y); };
}
Shape Minus(Shape a, Shape b) {
  return [=](float x, float y) { return a(x, y) && !b(x, y); };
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
    std::fprintf(stderr, "make_screen_sprites: cannot write %s: %s\n", file.string().c_str(), img.message);
    return false;
  }
  std::printf("wrote %s (%dx%d)\n", file.string().c_str(), p.w, p.h);
  return true;
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk = Hex(0x2B2D42);      // eyes, outlines
const Rgba kShadow{0, 0, 0, 0.18f};   // soft drop shadows
const Rgba kGold = Hex(0xFFC93C);
const Rgba kSlate = Hex(0x5B6478);

// The skins' colours, as the squad wears them.
const unsigned kSkinColours[6] = {0xFF8A1F, 0x2F8CFF, 0x3CCB5A, 0xFF5FA8, 0x9B5CFF, 0xFFD21F};

// A round runner like the squad's members: body, belly shine, eyes, feet.
// `skin` 0..5 picks a different little extra per skin (ears, antenna, ...).
void Runner(Picture& p, float cx, float cy, float r, Rgba body, int skin, bool eyes) {
  Rgba dark = Darker(body, 0.78f);
  Fill(p, kShadow, Ellipse(cx, cy + r * 1.05f, r * 0.9f, r * 0.2f));
  Fill(p, dark, Ellipse(cx - r * 0.45f, cy + r * 0.92f, r * 0.3f, r * 0.18f));
  Fill(p, dark, Ellipse(cx + r * 0.45f, cy + r * 0.92f, r * 0.3f, r * 0.18f));
  switch (skin) {
    case 0:  // round ears
      Fill(p, dark, Circle(cx - r * 0.62f, cy - r * 0.7f, r * 0.28f));
      Fill(p, dark, Circle(cx + r * 0.62f, cy - r * 0.7f, r * 0.28f));
      break;
    case 1:  // antenna
      Fill(p, dark, Stroke(cx, cy - r * 0.9f, cx + r * 0.25f, cy - r * 1.35f, r * 0.07f));
      Fill(p, eyes ? kGold : dark, Circle(cx + r * 0.27f, cy - r * 1.38f, r * 0.16f));
      break;
    case 2:  // leaf
      Fill(p, eyes ? Hex(0x1E9E45) : dark,
           Polygon({{cx, cy - r * 0.92f}, {cx + r * 0.5f, cy - r * 1.4f}, {cx + r * 0.12f, cy - r * 0.9f}}));
      break;
    case 3:  // bunny ears
      Fill(p, dark, Ellipse(cx - r * 0.35f, cy - r * 1.05f, r * 0.16f, r * 0.42f));
      Fill(p, dark, Ellipse(cx + r * 0.35f, cy - r * 1.05f, r * 0.16f, r * 0.42f));
      break;
    case 4:  // horns
      Fill(p, eyes ? kWhite : dark,
           Polygon({{cx - r * 0.6f, cy - r * 0.6f}, {cx - r * 0.78f, cy - r * 1.15f}, {cx - r * 0.3f, cy - r * 0.82f}}));
      Fill(p, eyes ? kWhite : dark,
           Polygon({{cx + r * 0.6f, cy - r * 0.6f}, {cx + r * 0.78f, cy - r * 1.15f}, {cx + r * 0.3f, cy - r * 0.82f}}));
      break;
    default:  // crown
      Fill(p, eyes ? Hex(0xFF9F1C) : dark,
           Polygon({{cx - r * 0.45f, cy - r * 0.78f}, {cx - r * 0.5f, cy - r * 1.25f}, {cx - r * 0.2f, cy - r * 1.0f},
                    {cx, cy - r * 1.32f}, {cx + r * 0.2f, cy - r * 1.0f}, {cx + r * 0.5f, cy - r * 1.25f},
                    {cx + r * 0.45f, cy - r * 0.78f}}));
      break;
  }
  Fill(p, body, Circle(cx, cy, r));
  Fill(p, Lighter(body, 0.35f), Ellipse(cx - r * 0.38f, cy - r * 0.42f, r * 0.22f, r * 0.14f));
  if (!eyes) return;
  for (float s : {-1.0f, 1.0f}) {
    Fill(p, kWhite, Circle(cx + s * r * 0.32f, cy - r * 0.1f, r * 0.24f));
    Fill(p, kInk, Circle(cx + s * r * 0.28f, cy - r * 0.06f, r * 0.12f));
    Fill(p, kWhite, Circle(cx + s * r * 0.24f, cy - r * 0.11f, r * 0.04f));
  }
  Fill(p, Darker(body, 0.55f), Arc(cx, cy + r * 0.2f, r * 0.16f, r * 0.24f, 200, 340));
}

// A padlock centred at (cx, cy), `s` tall.
void Padlock(Picture& p, float cx, float cy, float s, Rgba body) {
  Fill(p, body, Ring(cx, cy - s * 0.12f, s * 0.2f, s * 0.31f));
  Fill(p, body, RoundRect(cx - s * 0.4f, cy - s * 0.1f, cx + s * 0.4f, cy + s * 0.5f, s * 0.1f));
  Fill(p, Darker(body, 0.6f), Circle(cx, cy + s * 0.14f, s * 0.08f));
  Fill(p, Darker(body, 0.6f), RoundRect(cx - s * 0.035f, cy + s * 0.14f, cx + s * 0.035f, cy + s * 0.34f, s * 0.03f));
}

bool SkinIcons(const std::filesystem::path& dir) {
  const int s = 200;
  for (int i = 0; i < 6; ++i) {
    Picture on(s, s);
    Runner(on, s / 2.0f, s * 0.56f, 62, Hex(kSkinColours[i]), i, true);
    if (!Write(on, dir / ("skin_" + std::to_string(i + 1) + ".png"))) return false;
    // Locked: the same figure as a slate silhouette behind a padlock.
    Picture off(s, s);
    Runner(off, s / 2.0f, s * 0.56f, 62, Hex(0x8A93A6), i, false);
    Fill(off, Hex(0xFFFFFF, 0.35f), Circle(s / 2.0f, s * 0.56f, 44));
    Padlock(off, s / 2.0f, s * 0.5f, 76, Hex(0xFFFFFF));
    Padlock(off, s / 2.0f, s * 0.5f, 64, Hex(0x5B6478));
    if (!Write(off, dir / ("skin_lock_" + std::to_string(i + 1) + ".png"))) return false;
  }
  return true;
}

// The shop's pillar: a soft card with a round stage for the skin.
bool Pillar(const std::filesystem::path& dir) {
  const int w = 280, h = 340;
  Picture p(w, h);
  Fill(p, kShadow, RoundRect(8, 14, w - 8.0f, h - 2.0f, 40));
  FillGradient(p, Hex(0xFFFFFF), Hex(0xE4EEFF), 6, h - 10.0f, RoundRect(6, 6, w - 6.0f, h - 10.0f, 40));
  // The stage: a pedestal seen from slightly above.
  Fill(p, Hex(0x9FB6E0), Ellipse(w / 2.0f, h * 0.8f, 104, 26));
  Fill(p, Hex(0xC4D4F2), Ellipse(w / 2.0f, h * 0.77f, 104, 24));
  Fill(p, Hex(0xDCE6F8), Ellipse(w / 2.0f, h * 0.765f, 84, 17));
  if (!Write(p, dir / "pillar.png")) return false;
  Picture sel(w, h);
  Fill(sel, Hex(0xFFB400, 0.35f), RoundFrame(0, 0, static_cast<float>(w), static_cast<float>(h), 44, 16));
  Fill(sel, kGold, RoundFrame(3, 3, w - 3.0f, h - 3.0f, 42, 9));
  // A small tick badge in the corner: "worn".
  Fill(sel, Hex(0x2EC27E), Circle(w - 40.0f, 40, 26));
  Fill(sel, kWhite, Stroke(w - 52.0f, 40, w - 43.0f, 50, 4.5f));
  Fill(sel, kWhite, Stroke(w - 43.0f, 50, w - 27.0f, 31, 4.5f));
  return Write(sel, dir / "pillar_select.png");
}

// Small icons shared by the screens.
bool Icons(const std::filesystem::path& dir) {
  const int s = 96;
  const float c = s / 2.0f;
  {
    Picture p(s, s);  // close
    Fill(p, kShadow, Circle(c, c + 3, 44));
    Fill(p, Hex(0xF2545B), Circle(c, c, 44));
    Fill(p, kWhite, Stroke(c - 15, c - 15, c + 15, c + 15, 6.5f));
    Fill(p, kWhite, Stroke(c - 15, c + 15, c + 15, c - 15, 6.5f));
    if (!Write(p, dir / "close.png")) return false;
  }
  {
    Picture p(s, s);  // diamond
    auto gem = Polygon({{c - 34, c - 10}, {c - 18, c - 28}, {c + 18, c - 28}, {c + 34, c - 10}, {c, c + 34}});
    Fill(p, Hex(0x1FA8D9), gem);
    Fill(p, Hex(0x6FDCFF), Polygon({{c - 34, c - 10}, {c - 18, c - 28}, {c, c - 10}, {c, c + 34}}));
    Fill(p, Hex(0xB8F0FF), Polygon({{c - 18, c - 28}, {c + 18, c - 28}, {c, c - 10}}));
    Fill(p, Hex(0xFFFFFF, 0.8f), Stroke(c - 20, c - 12, c - 8, c - 22, 2.5f));
    if (!Write(p, dir / "diamond.png")) return false;
  }
  {
    Picture p(s, s);  // video: a little screen with a play mark
    Fill(p, kWhite, RoundRect(8, 18, s - 8.0f, s - 18.0f, 14));
    Fill(p, Hex(0x8E44AD), Polygon({{c - 10, c - 16}, {c - 10, c + 16}, {c + 17, c}}));
    if (!Write(p, dir / "video.png")) return false;
  }
  {
    Picture p(s, s);  // play
    Fill(p, kWhite, Polygon({{c - 18, c - 28}, {c - 18, c + 28}, {c + 28, c}}));
    if (!Write(p, dir / "play.png")) return false;
  }
  {
    Picture p(s, s);  // pass mark: a green badge with a tick
    Fill(p, kShadow, Circle(c, c + 3, 42));
    Fill(p, Hex(0x2EC27E), Circle(c, c, 42));
    Fill(p, kWhite, Ring(c, c, 34, 38));
    Fill(p, kWhite, Stroke(c - 18, c, c - 5, c + 14, 7));
    Fill(p, kWhite, Stroke(c - 5, c + 14, c + 20, c - 14, 7));
    if (!Write(p, dir / "pass.png")) return false;
  }
  {
    Picture p(s, s);  // lock
    Padlock(p, c, c - 4, 80, Hex(0x5B6478));
    if (!Write(p, dir / "lock.png")) return false;
  }
  {
    Picture p(s, s);  // settings gear
    Fill(p, kWhite, Minus(Union(Circle(c, c, 30), Star(c, c, 30, 42, 8)), Circle(c, c, 13)));
    if (!Write(p, dir / "gear.png")) return false;
  }
  return true;
}

// The settings switches: a speaker and a vibrating phone, on (colour) and
// off (grey, crossed out).
bool SettingIcons(const std::filesystem::path& dir) {
  const int s = 180;
  const float c = s / 2.0f;
  for (int on = 0; on < 2; ++on) {
    Rgba back = on ? Hex(0x3FB8F5) : Hex(0xB7BECC);
    {
      Picture p(s, s);
      Fill(p, kShadow, Circle(c, c + 5, 82));
      Fill(p, back, Circle(c, c, 82));
      Fill(p, Lighter(back, 0.25f), Arc(c, c, 70, 78, 100, 170));
      Fill(p, kWhite, Polygon({{c - 44, c - 16}, {c - 22, c - 16}, {c + 6, c - 42}, {c + 6, c + 42}, {c - 22, c + 16},
                               {c - 44, c + 16}}));
      if (on) {
        Fill(p, kWhite, Arc(c + 4, c, 22, 31, -45, 45));
        Fill(p, kWhite, Arc(c + 4, c, 40, 49, -45, 45));
      } else {
        Fill(p, Hex(0xF2545B), Stroke(c - 52, c - 50, c + 52, c + 50, 9));
      }
      if (!Write(p, dir / (on ? "sound_on.png" : "sound_off.png"))) return false;
    }
    {
      Picture p(s, s);
      Fill(p, kShadow, Circle(c, c + 5, 82));
      Fill(p, on ? Hex(0xFF9F43) : back, Circle(c, c, 82));
      Fill(p, Lighter(on ? Hex(0xFF9F43) : back, 0.25f), Arc(c, c, 70, 78, 100, 170));
      Fill(p, kWhite, RoundRect(c - 22, c - 40, c + 22, c + 40, 10));
      Fill(p, on ? Hex(0xFF9F43) : back, RoundRect(c - 15, c - 30, c + 15, c + 24, 4));
      Fill(p, kWhite, Circle(c, c + 32, 4));
      if (on) {
        for (float sx : {-1.0f, 1.0f}) {
          Fill(p, kWhite, Stroke(c + sx * 36, c - 20, c + sx * 44, c - 8, 4));
          Fill(p, kWhite, Stroke(c + sx * 44, c - 8, c + sx * 36, c + 4, 4));
          Fill(p, kWhite, Stroke(c + sx * 36, c + 4, c + sx * 44, c + 16, 4));
        }
      } else {
        Fill(p, Hex(0xF2545B), Stroke(c - 52, c - 50, c + 52, c + 50, 9));
      }
      if (!Write(p, dir / (on ? "shake_on.png" : "shake_off.png"))) return false;
    }
  }
  return true;
}

// The lottery dial: a half disc split into the four prize fields at the
// pointer angles that pick them (field 0 on the left: pointer angles above
// 10 degrees; then down to -7, to -16.4, and the rest), and the pointer.
bool Lottery(const std::filesystem::path& dir) {
  const int w = 840, h = 460;
  const float cx = w / 2.0f, cy = h - 20.0f;
  Picture p(w, h);
  Fill(p, kShadow, Arc(cx, cy + 6, 0, 412, 0, 180));
  Fill(p, Hex(0xFFFFFF), Arc(cx, cy, 0, 410, 0, 180));
  // Pointer angle a (counter-clockwise from up) points at 90 + a degrees.
  const float edges[5] = {35, 10, -7, -16.4f, -35};
  const unsigned colours[4] = {0xFF6B6B, 0xFFC93C, 0x4ECDC4, 0x845EF7};
  Fill(p, Hex(0xE9EEF7), Arc(cx, cy, 60, 396, 90 - 35 - 20, 90 + 35 + 20));
  for (int i = 0; i < 4; ++i) {
    float a0 = 90 + edges[i + 1], a1 = 90 + edges[i];
    Fill(p, Hex(colours[i]), Arc(cx, cy, 90, 392, a0, a1));
    Fill(p, Lighter(Hex(colours[i]), 0.3f), Arc(cx, cy, 360, 392, a0, a1));
  }
  for (float e : edges) {
    float a = (90 + e) * kPi / 180;
    Fill(p, kWhite, Stroke(cx + std::cos(a) * 88, cy - std::sin(a) * 88, cx + std::cos(a) * 394,
                           cy - std::sin(a) * 394, 3.5f));
  }
  Fill(p, Hex(0x2B2D42), Circle(cx, cy, 40));
  if (!Write(p, dir / "dial.png")) return false;
  // The pointer: points up, turning about its bottom centre.
  const int pw = 64, ph = 380;
  Picture arrow(pw, ph);
  Fill(arrow, Hex(0x2B2D42), Polygon({{pw / 2.0f, 0}, {pw - 6.0f, 56}, {pw / 2.0f + 9, 50}, {pw / 2.0f + 7, ph - 30.0f},
                                      {pw / 2.0f - 7, ph - 30.0f}, {pw / 2.0f - 9, 50}, {6, 56}}));
  Fill(arrow, Hex(0xFFC93C), Polygon({{pw / 2.0f, 12}, {pw - 18.0f, 48}, {18, 48}}));
  Fill(arrow, Hex(0x2B2D42), Circle(pw / 2.0f, ph - 30.0f, 28));
  Fill(arrow, Hex(0xFFC93C), Circle(pw / 2.0f, ph - 30.0f, 12));
  return Write(arrow, dir / "arrow.png");
}

// The challenge icons: six badges, each its own colour and emblem (flame,
// lightning, star, crown, shield, trophy).
bool ThreatIcons(const std::filesystem::path& dir) {
  const int s = 220;
  const float c = s / 2.0f;
  const unsigned colours[6] = {0xFF6B3D, 0x3D8BFF, 0xFFB020, 0xB45CFF, 0x2EC27E, 0xF2545B};
  for (int i = 0; i < 6; ++i) {
    Picture p(s, s);
    Rgba col = Hex(colours[i]);
    Fill(p, kShadow, Circle(c, c + 6, 100));
    FillGradient(p, Lighter(col, 0.25f), Darker(col, 0.85f), 10, s - 10.0f, Circle(c, c, 100));
    Fill(p, Hex(0xFFFFFF, 0.9f), Ring(c, c, 86, 94));
    Fill(p, Hex(0xFFFFFF, 0.18f), Ellipse(c - 30, c - 50, 40, 20));
    switch (i) {
      case 0:  // flame
        Fill(p, kWhite, Union(Circle(c, c + 22, 36), Polygon({{c - 34, c + 12}, {c - 10, c - 60}, {c + 4, c - 24},
                                                               {c + 18, c - 46}, {c + 34, c + 12}})));
        Fill(p, Hex(0xFFD166), Union(Circle(c, c + 30, 18), Polygon({{c - 17, c + 26}, {c, c - 14}, {c + 17, c + 26}})));
        break;
      case 1:  // lightning
        Fill(p, kWhite, Polygon({{c + 12, c - 62}, {c - 34, c + 8}, {c - 2, c + 8}, {c - 14, c + 62}, {c + 34, c - 10},
                                 {c + 2, c - 10}}));
        break;
      case 2:  // star
        Fill(p, kWhite, Star(c, c + 4, 26, 60, 5));
        break;
      case 3:  // crown
        Fill(p, kWhite, Polygon({{c - 52, c + 34}, {c - 58, c - 30}, {c - 26, c}, {c, c - 48}, {c + 26, c},
                                 {c + 58, c - 30}, {c + 52, c + 34}}));
        Fill(p, col, Circle(c, c + 16, 9));
        break;
      case 4:  // shield
        Fill(p, kWhite, Polygon({{c - 48, c - 46}, {c, c - 60}, {c + 48, c - 46}, {c + 44, c + 10}, {c, c + 60},
                                 {c - 44, c + 10}}));
        Fill(p, col, Star(c, c, 12, 28, 5));
        break;
      default:  // trophy
        Fill(p, kWhite, Union(Arc(c, c - 44, 0, 46, -180, 0), RoundRect(c - 46, c - 52, c + 46, c - 38, 4)));
        Fill(p, kWhite, Ring(c - 46, c - 26, 12, 20));
        Fill(p, kWhite, Ring(c + 46, c - 26, 12, 20));
        Fill(p, kWhite, RoundRect(c - 8, c + 4, c + 8, c + 36, 3));
        Fill(p, kWhite, RoundRect(c - 34, c + 34, c + 34, c + 52, 6));
        break;
    }
    if (!Write(p, dir / ("threat_" + std::to_string(i + 1) + ".png"))) return false;
  }
  return true;
}

// The end-group badges: each group's sky and ground with one of its
// animals looking out (the seven kinds in turn).
bool EndGroupIcons(const std::filesystem::path& dir) {
  const unsigned sky[20] = {0x8ED8FF, 0xFFD59A, 0xBFD9F2, 0x6FD0F0, 0x9CD6A4, 0xF2A68C, 0x3D4F8C,
                            0x8ED8FF, 0xFFD59A, 0xBFD9F2, 0x6FD0F0, 0x9CD6A4, 0xF2A68C, 0x3D4F8C,
                            0x8ED8FF, 0xFFD59A, 0xBFD9F2, 0x6FD0F0, 0x9CD6A4, 0xFF8A7A};
  const unsigned ground[7] = {0x7BC86C, 0xE8B86B, 0xF4F8FC, 0xF5DFA8, 0x4E9F5A, 0xC98B6B, 0x2F3A66};
  // pig, chicken, sheep, duck, cow, horse, giraffe
  const unsigned animal[7] = {0xF7A1B5, 0xFFFFFF, 0xF2F2F2, 0xFFD84D, 0xFFFFFF, 0xB07A4F, 0xF5C542};
  const int s = 160;
  const float c = s / 2.0f;
  for (int g = 0; g < 20; ++g) {
    Picture p(s, s);
    Shape badge = Circle(c, c, 74);
    Fill(p, kShadow, Circle(c, c + 4, 74));
    FillGradient(p, Lighter(Hex(sky[g]), 0.2f), Hex(sky[g]), 6, s - 6.0f, badge);
    Rgba groundCol = g == 19 ? Hex(0xC9A36B) : Hex(ground[g % 7]);
    auto inBadge = [badge](Shape sh) { return [=](float x, float y) { return badge(x, y) && sh(x, y); }; };
    Fill(p, groundCol, inBadge(Circle(c, c + 150, 100)));
    if (g % 7 == 6) Fill(p, Hex(0xFFF3B0), Circle(c + 38, c - 38, 10));  // the night's moon
    else Fill(p, Hex(0xFFF1A8), Circle(c + 40, c - 36, 12));
    int kind = g % 7;
    Rgba a = Hex(animal[kind]);
    Rgba d = Darker(a, 0.8f);
    float hx = c, hy = c + 8;
    switch (kind) {
      case 0:  // pig: round ears, snout
        Fill(p, d, Polygon({{hx - 32, hy - 18}, {hx - 26, hy - 42}, {hx - 10, hy - 26}}));
        Fill(p, d, Polygon({{hx + 32, hy - 18}, {hx + 26, hy - 42}, {hx + 10, hy - 26}}));
        Fill(p, a, Circle(hx, hy, 32));
        Fill(p, Darker(a, 0.88f), Ellipse(hx, hy + 10, 14, 10));
        Fill(p, Darker(a, 0.6f), Circle(hx - 5, hy + 10, 3));
        Fill(p, Darker(a, 0.6f), Circle(hx + 5, hy + 10, 3));
        break;
      case 1:  // chicken: comb, beak
        Fill(p, Hex(0xF2545B), Union(Circle(hx - 8, hy - 34, 8), Circle(hx + 4, hy - 37, 9)));
        Fill(p, a, Circle(hx, hy, 32));
        Fill(p, Hex(0xFFA928), Polygon({{hx - 8, hy + 4}, {hx + 8, hy + 4}, {hx, hy + 16}}));
        break;
      case 2:  // sheep: woolly head, dark face
        for (int k = 0; k < 8; ++k) {
          float an = k * kPi / 4;
          Fill(p, a, Circle(hx + std::cos(an) * 24, hy + std::sin(an) * 22, 14));
        }
        Fill(p, Hex(0x4A4A58), Ellipse(hx, hy + 4, 18, 22));
        break;
      case 3:  // duck: round head, flat beak
        Fill(p, a, Circle(hx, hy, 32));
        Fill(p, Hex(0xFF8C1A), Ellipse(hx, hy + 12, 16, 7));
        break;
      case 4:  // cow: spots, horns, muzzle
        Fill(p, Hex(0xF5E6C8), Ellipse(hx - 28, hy - 30, 6, 10));
        Fill(p, Hex(0xF5E6C8), Ellipse(hx + 28, hy - 30, 6, 10));
        Fill(p, a, Circle(hx, hy, 32));
        Fill(p, Hex(0x3B3B46), Ellipse(hx - 16, hy - 14, 10, 8));
        Fill(p, Hex(0xF7B7C5), Ellipse(hx, hy + 16, 18, 10));
        break;
      case 5:  // horse: long face, mane
        Fill(p, Hex(0x5A3A22), Ellipse(hx, hy - 24, 14, 16));
        Fill(p, a, Ellipse(hx, hy, 24, 34));
        Fill(p, Darker(a, 0.8f), Ellipse(hx, hy + 20, 16, 11));
        break;
      default:  // giraffe: ossicones, patches
        Fill(p, Hex(0x8A5A2B), Stroke(hx - 10, hy - 26, hx - 12, hy - 44, 3));
        Fill(p, Hex(0x8A5A2B), Stroke(hx + 10, hy - 26, hx + 12, hy - 44, 3));
        Fill(p, a, Ellipse(hx, hy, 26, 32));
        Fill(p, Hex(0xC9832E), Circle(hx - 12, hy - 12, 6));
        Fill(p, Hex(0xC9832E), Circle(hx + 14, hy - 4, 5));
        break;
    }
    float ey = kind == 2 ? hy : hy - 6;
    Fill(p, kWhite, Circle(hx - 11, ey, 6.5f));
    Fill(p, kWhite, Circle(hx + 11, ey, 6.5f));
    Fill(p, kInk, Circle(hx - 10, ey + 1, 3.5f));
    Fill(p, kInk, Circle(hx + 12, ey + 1, 3.5f));
    Fill(p, Hex(0xFFFFFF, 0.9f), Ring(c, c, 70, 75));
    if (!Write(p, dir / ("endgroup_" + std::to_string(g + 1) + ".png"))) return false;
  }
  return true;
}

// The museum: the locked look (a slate surface with a faint question-mark
// pattern, tiled over a model not collected yet), the hall floor and the
// two badges of the museum screen's legend (collected, still locked).
bool Museum(const std::filesystem::path& textures, const std::filesystem::path& ui) {
  {
    const int s = 128;
    Picture p(s, s);
    Fill(p, Hex(0x4B5468), RoundRect(0, 0, s, s, 0));
    for (int k = 0; k < 2; ++k) {
      float ox = k ? 88.0f : 28.0f, oy = k ? 84.0f : 26.0f;
      Fill(p, Hex(0x5E6880), Arc(ox + 10, oy + 10, 7, 12, -90, 180));
      Fill(p, Hex(0x5E6880), Stroke(ox + 10, oy + 22, ox + 10, oy + 28, 2.5f));
      Fill(p, Hex(0x5E6880), Circle(ox + 10, oy + 36, 3));
    }
    if (!Write(p, textures / "museum_locked.png")) return false;
  }
  {
    const int s = 256;
    Picture p(s, s);
    for (int ty = 0; ty < 4; ++ty)
      for (int tx = 0; tx < 4; ++tx) {
        Rgba col = (tx + ty) % 2 ? Hex(0xF3E3C3) : Hex(0xE8D2A8);
        Fill(p, col, RoundRect(tx * 64.0f, ty * 64.0f, tx * 64.0f + 64, ty * 64.0f + 64, 0));
        Fill(p, Hex(0xFFFFFF, 0.25f), RoundRect(tx * 64.0f + 3, ty * 64.0f + 3, tx * 64.0f + 61, ty * 64.0f + 61, 6));
      }
    if (!Write(p, textures / "museum_floor.png")) return false;
  }
  const int s = 96;
  const float c = s / 2.0f;
  {
    Picture p(s, s);  // collected: a golden star badge
    Fill(p, kShadow, Circle(c, c + 3, 42));
    Fill(p, kGold, Circle(c, c, 42));
    Fill(p, kWhite, Star(c, c + 2, 12, 28, 5));
    if (!Write(p, ui / "collected.png")) return false;
  }
  {
    Picture p(s, s);  // locked: a slate badge with a padlock
    Fill(p, kShadow, Circle(c, c + 3, 42));
    Fill(p, kSlate, Circle(c, c, 42));
    Padlock(p, c, c - 4, 52, kWhite);
    if (!Write(p, ui / "locked.png")) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_screen_sprites ASSET_DIR\n");
    return 2;
  }
  std::filesystem::path assets = argv[1];
  bool ok = SkinIcons(assets / "UI/ShopUI") && Pillar(assets / "UI/ShopUI") && Icons(assets / "UI/Icons") &&
            SettingIcons(assets / "UI/SettingUI") && Lottery(assets / "UI/LotteryUI") &&
            ThreatIcons(assets / "UI/ThreatUI") && EndGroupIcons(assets / "UI/EndGroup") &&
            Museum(assets / "Textrues", assets / "UI/MuseumUI");
  return ok ? 0 : 1;
}
