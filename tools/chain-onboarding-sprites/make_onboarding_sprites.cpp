// Draws the pictures of the chain layer's start-up and account screens and
// writes them as PNG files under ASSET_DIR/UI/NFT_Onboarding/:
//
//   open_00 .. open_29   the opening animation: a round green runner drops
//                        in, squashes, hops and settles while sun rays grow
//                        behind it (played once, the last frame held)
//   icon_*               round badge icons with a white sign: wallet, key,
//                        copy, stop, update, mail, edit, logout, coin, gem,
//                        community, guide, energy, sign-in, close, back
//   gift, warning        the gift box and the warning sign
//   avatar_ring          the ring around avatars
//   sky                  the soft sky gradient behind the start-up screens
//
// Every picture is made of simple shapes, anti-aliased by 4 x 4
// supersampling inside each shape's bounding box, so the output is the same
// on every run.
//
//   make_onboarding_sprites ASSET_DIR

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Renders pictures from simple shapes in plain code and uses libpng to store them. A Shape is a
// point test plus a bounding box; Fill samples it and Blend lays the colour over what the Picture
// already holds, so later fills cover earlier ones. Creature, Sparkle, Badge and the glyph
// functions are built from such fills, and the picture functions that return bool finish by
// calling Write. main combines those results into the exit code. Coordinates are pixels with y
// down, except for the angles of Arc, which are measured with y up.
constexpr float kPi = 3.14159265358979f;

struct Rgba {
  // Channels run from 0 to 1 and alpha is not multiplied into the colour. The default is fully
  // transparent, which is what a new Picture is filled with.
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Hex(std::uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct Picture {
  int w, h;
  std::vector<Rgba> px;
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height) {}
  // Pixels lie row by row from the top. There is no bounds check, which is why Fill clips its
  // ranges first.
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

// Straight-alpha "over" blending of colour c with coverage a.
void Blend(Rgba& d, Rgba c, float a) {
  // sa is the weight of the new colour and oa the resulting alpha. White at half coverage over
  // opaque black gives 0.5 in the colour channels with alpha 1; over an empty pixel it stays pure
  // white with alpha 0.5, so edges get no dark fringe.
  float sa = c.a * a;
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) {
    d = {};
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  // Written last, because the three lines above still need the old d.a.
  d.a = oa;
}

// A shape: the test of a point (pixel coordinates, y down) and its bounds.
struct Shape {
  std::function<bool(float, float)> inside;
  // The box has to enclose the points that inside accepts, since Fill looks hardly further than
  // this; a box too small cuts the shape, one too large just costs time.
  float x0, y0, x1, y1;
};

void Fill(Picture& p, Rgba c, const Shape& s) {
  // One pixel of margin, then clipped to the picture; xb and yb are exclusive. A shape wholly
  // outside the picture draws nothing.
  int xa = std::max(0, static_cast<int>(std::floor(s.x0)) - 1), xb = std::min(p.w, static_cast<int>(std::ceil(s.x1)) + 1);
  int ya = std::max(0, static_cast<int>(std::floor(s.y0)) - 1), yb = std::min(p.h, static_cast<int>(std::ceil(s.y1)) + 1);
  for (int y = ya; y < yb; ++y)
    for (int x = xa; x < xb; ++x) {
      int hits = 0;
      // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions. A pixel with 8 of
      // its 16 points inside is blended with coverage 0.5.
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (s.inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      if (hits) Blend(p.at(x, y), c, hits / 16.0f);
    }
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  return {[=](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
          },
          cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }

Shape Ring(float cx, float cy, float r0, float r1) {
  return {[=](float x, float y) {
            float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d >= r0 * r0 && d <= r1 * r1;
          },
          cx - r1, cy - r1, cx + r1, cy + r1};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
  return {[=](float x, float y) {
            if (x < x0 || x > x1 || y < y0 || y > y1) return false;
            // dx and dy are how far the point lies outside the inner rectangle spanned by the
            // corner centres, 0 when within. In a 10 x 10 box with r = 3 the point (1, 1) gives 4
            // + 4 = 8 <= 9 and is inside; (0.5, 0.5) gives 12.5 and is outside. Keep r within half
            // the shorter side, or the edges get cut.
            float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
            float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
            return dx * dx + dy * dy <= r * r;
          },
          x0, y0, x1, y1};
}

// A ring sector: radius between r0 and r1, angle (degrees, 0 = right,
// counter-clockwise as seen, y up) between a0 and a1.
Shape Arc(float cx, float cy, float r0, float r1, float a0, float a1) {
  return {[=](float x, float y) {
            float dx = x - cx, dy = cy - y;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < r0 || d > r1) return false;
            // atan2 answers from -180 to 180, so angles below a0 get one turn added. For 120 to
            // 420, a point at 30 degrees becomes 390 and is in, while one at 90 becomes 450 and is
            // out. One turn is enough as long as a0 is at least -180 and a1 at most 540.
            float a = std::atan2(dy, dx) * 180 / kPi;
            if (a < a0) a += 360;
            return a >= a0 && a <= a1;
          },
          cx - r1, cy - r1, cx + r1, cy + r1};
}

// A thick segment with round ends.
Shape Stroke(float x0, float y0, float x1, float y1, float half) {
  return {[=](float x, float y) {
            float vx = x1 - x0, vy = y1 - y0;
            // Finds the nearest point on the segment as a fraction t of its length; the clamp is
            // what makes the ends round. The two ends must differ, or this divides zero by zero.
            float t = std::clamp(((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            float px = x0 + vx * t - x, py = y0 + vy * t - y;
            return px * px + py * py <= half * half;
          },
          std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half};
}

struct Pt {
  float x, y;
};

// A polygon (even-odd rule).
Shape Polygon(std::vector<Pt> pts) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Counts the edges to the right of the point; an odd number means inside. Testing both ends with
  // the same > counts a shared corner once and skips level edges, so the division gets no zero
  // height. The points are copied into the test because the parameter ends with this call.
  return {[pts](float x, float y) {
            bool in = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
              if ((pts[i].y > y) != (pts[j].y > y) &&
                  x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
            }
            return in;
          },
          x0, y0, x1, y1};
}

// A polyline of round-ended strokes.
void Polyline(Picture& p, Rgba c, const std::vector<Pt>& pts, float half) {
  // Neighbouring strokes share an end point, so their round ends close the joint. They are filled
  // one after another, so a translucent colour would come out denser there; the callers here pass
  // opaque ones.
  for (size_t i = 1; i < pts.size(); ++i) Fill(p, c, Stroke(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, half));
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
  // A stride of zero means tightly packed rows, which is how bytes is laid out. On failure the
  // caller gets false and may go on with other pictures.
  if (!png_image_write_to_file(&img, file.string().c_str(), 0, bytes.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_onboarding_sprites: cannot write %s: %s\n", file.string().c_str(), img.message);
    return false;
  }
  return true;
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk = Hex(0x2B2D42);

// ---------------------------------------------------------------- creature

// The round green runner of the game's pictures, centred at (cx, baseY -
// ry), squashed by the radii; `blink` closes the eyes.
void Creature(Picture& p, float cx, float baseY, float rx, float ry, bool blink, float smile) {
  // The centre follows from the ground line and the height, so a squashed body stays on its feet:
  // baseY 400 with ry 72 puts it at 328.
  float cy = baseY - ry;
  Rgba body = Hex(0x3DBE62), dark = Hex(0x2A9A4B), light = Hex(0x7EE29A);
  // Feet, then the body over them.
  Fill(p, dark, Ellipse(cx - rx * 0.45f, baseY - ry * 0.06f, rx * 0.26f, ry * 0.13f));
  Fill(p, dark, Ellipse(cx + rx * 0.45f, baseY - ry * 0.06f, rx * 0.26f, ry * 0.13f));
  Fill(p, body, Ellipse(cx, cy, rx, ry));
  Fill(p, Rgba{light.r, light.g, light.b, 0.55f}, Ellipse(cx - rx * 0.35f, cy - ry * 0.45f, rx * 0.32f, ry * 0.2f));
  // The sprout on top.
  Fill(p, dark, Stroke(cx, cy - ry * 0.92f, cx + rx * 0.06f, cy - ry * 1.18f, rx * 0.05f));
  Fill(p, body, Ellipse(cx + rx * 0.24f, cy - ry * 1.2f, rx * 0.22f, ry * 0.1f));
  // Eyes.
  float ex = rx * 0.34f, ey = cy - ry * 0.05f, er = rx * 0.17f;
  // s mirrors the eyes but not the offsets of pupil and glint, so both eyes look to the same side.
  for (float s : {-1.0f, 1.0f}) {
    if (blink) {
      Fill(p, kInk, Stroke(cx + s * ex - er * 0.8f, ey, cx + s * ex + er * 0.8f, ey, er * 0.2f));
    } else {
      Fill(p, kWhite, Circle(cx + s * ex, ey, er));
      Fill(p, kInk, Circle(cx + s * ex + er * 0.15f, ey + er * 0.1f, er * 0.55f));
      Fill(p, kWhite, Circle(cx + s * ex + er * 0.35f, ey - er * 0.2f, er * 0.18f));
    }
  }
  // Cheeks and a smile that widens as it settles.
  Fill(p, Hex(0xFF8FA3, 0.6f), Ellipse(cx - rx * 0.62f, ey + ry * 0.28f, rx * 0.12f, ry * 0.07f));
  Fill(p, Hex(0xFF8FA3, 0.6f), Ellipse(cx + rx * 0.62f, ey + ry * 0.28f, rx * 0.12f, ry * 0.07f));
  // The lower part of a ring, 200 to 340 degrees with y up. Its radius grows with smile while the
  // thickness stays at rx * 0.05; at 0 no mouth is drawn.
  if (smile > 0) Fill(p, kInk, Arc(cx, ey + ry * 0.14f, rx * 0.14f * smile, rx * 0.14f * smile + rx * 0.05f, 200, 340));
}

void Sparkle(Picture& p, float cx, float cy, float r, Rgba c) {
  Fill(p, c, Polygon({{cx, cy - r}, {cx + r * 0.25f, cy - r * 0.25f}, {cx + r, cy}, {cx + r * 0.25f, cy + r * 0.25f},
                      {cx, cy + r}, {cx - r * 0.25f, cy + r * 0.25f}, {cx - r, cy}, {cx - r * 0.25f, cy - r * 0.25f}}));
}

float EaseOutBack(float t) {
  // Goes from 0 at t = 0 to 1 at t = 1 and overshoots to about 1.1 on the way, so the rays spring
  // out and draw back.
  const float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

// Frame f of 30: drop (0-9), squash (10-13), hop (14-21), settle with rays
// and sparkles (22-29); a blink on 25-26.
bool OpeningFrame(const std::filesystem::path& dir, int f) {
  const int size = 480;
  Picture p(size, size);
  const float cx = size / 2.0f, ground = 400;
  float rx = 100, ry = 100, lift = 0;
  if (f < 10) {
    float t = (f + 1) / 10.0f;
    // Frame 0 has t = 0.1 and a lift of about 376 pixels; frame 9 has t = 1 and stands on the
    // ground, ready for the squash.
    lift = (1 - t * t) * 380;  // falling faster and faster
    ry = 100 + 14 * t;         // stretched by the speed
    rx = 100 - 8 * t;
  } else if (f < 14) {
    float squash[] = {0.72f, 0.8f, 0.9f, 1.0f};
    ry = 100 * squash[f - 10];
    // Widening by the square root keeps rx * rx * ry constant, so the body seems to keep its
    // volume: at 0.72 rx is about 118.
    rx = 100 / std::sqrt(squash[f - 10]);
  } else if (f < 22) {
    float t = (f - 13) / 8.0f;
    // Half a sine wave: 70 pixels up at frame 17 and back on the ground at frame 21.
    lift = std::sin(t * kPi) * 70;
  } else {
    float t = (f - 21) / 8.0f;
    ry = 100 - 4 * std::sin(t * kPi);
  }
  // Rays grow behind from frame 14 and keep turning slowly.
  float rays = std::clamp((f - 14) / 12.0f, 0.0f, 1.0f);
  // rays is still 0 at frame 14, so the first rays show at frame 15 with 1/12; from frame 26 on
  // they are at full size.
  if (rays > 0) {
    float grow = EaseOutBack(rays);
    Fill(p, Hex(0xFFF4C2, 0.9f * rays), Circle(cx, ground - 110, 122 * grow));
    for (int i = 0; i < 12; ++i) {
      // Twelve rays of 12 degrees, 30 apart, turned by 1.5 degrees a frame. The largest end angle,
      // 330 + 43.5 + 12 = 385.5, stays within what Arc can handle.
      float a0 = i * 30.0f + f * 1.5f;
      Fill(p, Hex(0xFFC93C, 0.9f * rays), Arc(cx, ground - 110, 132 * grow, 212 * grow, a0, a0 + 12));
    }
  }
  // The shadow shrinks while the runner is in the air.
  float shadow = std::clamp(1 - lift / 420, 0.25f, 1.0f);
  // Fades as well as shrinks with the lift: about 0.83 at the top of the hop, and held at 0.25
  // high up in the drop. Filled before the runner so that it lies behind.
  Fill(p, Hex(0x1B5E20, 0.22f * shadow), Ellipse(cx, ground + 4, rx * 0.95f * shadow, 16 * shadow));
  bool blink = f == 25 || f == 26;
  float smile = std::clamp((f - 12) / 10.0f, 0.0f, 1.0f);
  Creature(p, cx, ground - lift, rx, ry, blink, smile);
  if (f >= 22) {
    float s = std::clamp((f - 21) / 6.0f, 0.0f, 1.0f);
    Sparkle(p, cx - 170, ground - 250, 22 * s, Hex(0xFFFFFF, 0.95f));
    Sparkle(p, cx + 160, ground - 280, 16 * s, Hex(0xFFF59D));
    Sparkle(p, cx + 185, ground - 150, 12 * s, Hex(0xFFFFFF, 0.9f));
  }
  char name[32];
  std::snprintf(name, sizeof name, "open_%02d.png", f);
  return Write(p, dir / name);
}

// ------------------------------------------------------------------- icons

// A round badge: a darker rim below, the face, and a soft highlight.
void Badge(Picture& p, Rgba face, Rgba rim) {
  // c serves for both axes, so the picture must be square. At 160 pixels the rim lies 4 pixels low
  // and the slightly smaller face about 2 high, which leaves a dark edge at the bottom.
  float c = p.w / 2.0f, r = p.w * 0.46f;
  Fill(p, rim, Circle(c, c + p.w * 0.025f, r));
  Fill(p, face, Circle(c, c - p.w * 0.012f, r * 0.97f));
  Fill(p, Rgba{1, 1, 1, 0.22f}, Ellipse(c - r * 0.3f, c - r * 0.5f, r * 0.45f, r * 0.25f));
}

using Glyph = std::function<void(Picture&, float /*size*/)>;

// The badge goes down first and the glyph over it. The glyph gets the size and places its parts as
// fractions of it, so it isn't tied to 160 pixels.
bool BadgeIcon(const std::filesystem::path& dir, const char* name, std::uint32_t face, std::uint32_t rim,
               const Glyph& glyph, int size = 160) {
  Picture p(size, size);
  Badge(p, Hex(face), Hex(rim));
  glyph(p, static_cast<float>(size));
  return Write(p, dir / (std::string(name) + ".png"));
}

void WalletGlyph(Picture& p, float s) {
  Fill(p, kWhite, RoundRect(s * 0.24f, s * 0.32f, s * 0.74f, s * 0.7f, s * 0.07f));
  Fill(p, Hex(0xFFE082), RoundRect(s * 0.56f, s * 0.44f, s * 0.8f, s * 0.58f, s * 0.05f));
  Fill(p, Hex(0x5C6BC0), Circle(s * 0.63f, s * 0.51f, s * 0.03f));
  Fill(p, Hex(0xC5CAE9), RoundRect(s * 0.28f, s * 0.28f, s * 0.62f, s * 0.36f, s * 0.03f));
}

void KeyGlyph(Picture& p, float s) {
  Fill(p, kWhite, Ring(s * 0.36f, s * 0.42f, s * 0.07f, s * 0.15f));
  Fill(p, kWhite, Stroke(s * 0.46f, s * 0.52f, s * 0.72f, s * 0.74f, s * 0.045f));
  Fill(p, kWhite, Stroke(s * 0.62f, s * 0.66f, s * 0.55f, s * 0.74f, s * 0.04f));
  Fill(p, kWhite, Stroke(s * 0.7f, s * 0.72f, s * 0.63f, s * 0.8f, s * 0.04f));
}

void CopyGlyph(Picture& p, float s) {
  Fill(p, Rgba{1, 1, 1, 0.6f}, RoundRect(s * 0.36f, s * 0.26f, s * 0.7f, s * 0.62f, s * 0.06f));
  Fill(p, kWhite, RoundRect(s * 0.28f, s * 0.36f, s * 0.62f, s * 0.74f, s * 0.06f));
  Fill(p, Hex(0x90A4AE), Stroke(s * 0.36f, s * 0.48f, s * 0.54f, s * 0.48f, s * 0.02f));
  Fill(p, Hex(0x90A4AE), Stroke(s * 0.36f, s * 0.56f, s * 0.54f, s * 0.56f, s * 0.02f));
  Fill(p, Hex(0x90A4AE), Stroke(s * 0.36f, s * 0.64f, s * 0.48f, s * 0.64f, s * 0.02f));
}

void PauseGlyph(Picture& p, float s) {
  Fill(p, kWhite, RoundRect(s * 0.34f, s * 0.3f, s * 0.45f, s * 0.7f, s * 0.04f));
  Fill(p, kWhite, RoundRect(s * 0.55f, s * 0.3f, s * 0.66f, s * 0.7f, s * 0.04f));
}

void UpdateGlyph(Picture& p, float s) {
  // Covers 300 degrees and leaves a gap of 60 at the top, above the arrow's tip.
  Fill(p, kWhite, Arc(s * 0.5f, s * 0.5f, s * 0.22f, s * 0.29f, 120, 420));
  Fill(p, kWhite, Polygon({{s * 0.5f, s * 0.3f}, {s * 0.64f, s * 0.46f}, {s * 0.36f, s * 0.46f}}));
  Fill(p, kWhite, RoundRect(s * 0.46f, s * 0.42f, s * 0.54f, s * 0.66f, s * 0.02f));
}

void MailGlyph(Picture& p, float s) {
  Fill(p, kWhite, RoundRect(s * 0.24f, s * 0.32f, s * 0.76f, s * 0.68f, s * 0.05f));
  Polyline(p, Hex(0x4FC3F7), {{s * 0.28f, s * 0.37f}, {s * 0.5f, s * 0.54f}, {s * 0.72f, s * 0.37f}}, s * 0.025f);
}

void EditGlyph(Picture& p, float s) {
  Fill(p, kWhite, Polygon({{s * 0.62f, s * 0.24f}, {s * 0.76f, s * 0.38f}, {s * 0.4f, s * 0.74f}, {s * 0.26f, s * 0.6f}}));
  Fill(p, Hex(0xFFCC80), Polygon({{s * 0.26f, s * 0.6f}, {s * 0.4f, s * 0.74f}, {s * 0.22f, s * 0.78f}}));
  Fill(p, Hex(0xEF9A9A), Polygon({{s * 0.62f, s * 0.24f}, {s * 0.76f, s * 0.38f}, {s * 0.7f, s * 0.44f}, {s * 0.56f, s * 0.3f}}));
}

void LogoutGlyph(Picture& p, float s) {
  Fill(p, kWhite, RoundRect(s * 0.26f, s * 0.26f, s * 0.5f, s * 0.74f, s * 0.04f));
  Fill(p, Hex(0xE57373), Circle(s * 0.44f, s * 0.52f, s * 0.025f));
  Fill(p, kWhite, Stroke(s * 0.54f, s * 0.5f, s * 0.74f, s * 0.5f, s * 0.04f));
  Fill(p, kWhite, Polygon({{s * 0.8f, s * 0.5f}, {s * 0.68f, s * 0.38f}, {s * 0.68f, s * 0.62f}}));
}

void StarGlyph(Picture& p, float s) {
  std::vector<Pt> star;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, since y points down, and steps by 36 degrees, alternating the outer
    // radius 0.27 and the inner 0.12 to give five points.
    float a = -kPi / 2 + i * kPi / 5, r = (i % 2 ? 0.12f : 0.27f) * s;
    star.push_back({s * 0.5f + std::cos(a) * r, s * 0.52f + std::sin(a) * r});
  }
  Fill(p, Hex(0xFFF8E1), Ring(s * 0.5f, s * 0.5f, s * 0.31f, s * 0.35f));
  Fill(p, Hex(0xFFFFFF), Polygon(star));
}

void GemGlyph(Picture& p, float s) {
  // The whole stone first; the two fills below cover its lower part, so this colour remains just
  // in the band from 0.28 to 0.4.
  Fill(p, Hex(0xE1F5FE), Polygon({{s * 0.3f, s * 0.4f}, {s * 0.38f, s * 0.28f}, {s * 0.62f, s * 0.28f}, {s * 0.7f, s * 0.4f},
                                   {s * 0.5f, s * 0.74f}}));
  Fill(p, kWhite, Polygon({{s * 0.3f, s * 0.4f}, {s * 0.7f, s * 0.4f}, {s * 0.5f, s * 0.74f}}));
  Fill(p, Hex(0xB3E5FC), Polygon({{s * 0.42f, s * 0.4f}, {s * 0.58f, s * 0.4f}, {s * 0.5f, s * 0.74f}}));
}

void CommunityGlyph(Picture& p, float s) {
  Fill(p, Rgba{1, 1, 1, 0.7f}, RoundRect(s * 0.42f, s * 0.3f, s * 0.76f, s * 0.56f, s * 0.1f));
  Fill(p, Rgba{1, 1, 1, 0.7f}, Polygon({{s * 0.66f, s * 0.54f}, {s * 0.72f, s * 0.64f}, {s * 0.58f, s * 0.55f}}));
  Fill(p, kWhite, RoundRect(s * 0.24f, s * 0.4f, s * 0.6f, s * 0.66f, s * 0.1f));
  Fill(p, kWhite, Polygon({{s * 0.32f, s * 0.64f}, {s * 0.28f, s * 0.75f}, {s * 0.42f, s * 0.65f}}));
  for (float x : {0.34f, 0.42f, 0.5f}) Fill(p, Hex(0x7E57C2), Circle(s * x, s * 0.53f, s * 0.025f));
}

void GuideGlyph(Picture& p, float s) {
  Fill(p, kWhite, Polygon({{s * 0.5f, s * 0.34f}, {s * 0.26f, s * 0.28f}, {s * 0.26f, s * 0.68f}, {s * 0.5f, s * 0.74f}}));
  Fill(p, Hex(0xFFF3E0), Polygon({{s * 0.5f, s * 0.34f}, {s * 0.74f, s * 0.28f}, {s * 0.74f, s * 0.68f}, {s * 0.5f, s * 0.74f}}));
  Fill(p, Hex(0xFFB74D), Stroke(s * 0.31f, s * 0.42f, s * 0.45f, s * 0.45f, s * 0.015f));
  Fill(p, Hex(0xFFB74D), Stroke(s * 0.31f, s * 0.51f, s * 0.45f, s * 0.54f, s * 0.015f));
  Fill(p, Hex(0xFFB74D), Stroke(s * 0.55f, s * 0.45f, s * 0.69f, s * 0.42f, s * 0.015f));
}

void EnergyGlyph(Picture& p, float s) {
  Fill(p, Hex(0xFFEB3B), Polygon({{s * 0.56f, s * 0.2f}, {s * 0.3f, s * 0.55f}, {s * 0.48f, s * 0.55f}, {s * 0.42f, s * 0.8f},
                                   {s * 0.7f, s * 0.43f}, {s * 0.52f, s * 0.43f}}));
}

void SignInGlyph(Picture& p, float s) {
  Fill(p, kWhite, RoundRect(s * 0.26f, s * 0.3f, s * 0.74f, s * 0.74f, s * 0.06f));
  Fill(p, Hex(0xEF5350), RoundRect(s * 0.26f, s * 0.3f, s * 0.74f, s * 0.42f, s * 0.06f));
  Fill(p, Hex(0x455A64), Stroke(s * 0.36f, s * 0.24f, s * 0.36f, s * 0.34f, s * 0.025f));
  Fill(p, Hex(0x455A64), Stroke(s * 0.64f, s * 0.24f, s * 0.64f, s * 0.34f, s * 0.025f));
  Polyline(p, Hex(0x43A047), {{s * 0.38f, s * 0.57f}, {s * 0.47f, s * 0.65f}, {s * 0.63f, s * 0.49f}}, s * 0.03f);
}

void CloseGlyph(Picture& p, float s) {
  Fill(p, kWhite, Stroke(s * 0.35f, s * 0.35f, s * 0.65f, s * 0.65f, s * 0.05f));
  Fill(p, kWhite, Stroke(s * 0.65f, s * 0.35f, s * 0.35f, s * 0.65f, s * 0.05f));
}

void BackGlyph(Picture& p, float s) {
  Fill(p, kWhite, Stroke(s * 0.34f, s * 0.5f, s * 0.68f, s * 0.5f, s * 0.045f));
  Polyline(p, kWhite, {{s * 0.5f, s * 0.32f}, {s * 0.32f, s * 0.5f}, {s * 0.5f, s * 0.68f}}, s * 0.045f);
}

bool Gift(const std::filesystem::path& dir) {
  const int s = 320;
  Picture p(s, s);
  Fill(p, Hex(0x000000, 0.12f), Ellipse(s * 0.5f, s * 0.9f, s * 0.36f, s * 0.05f));
  // Bow loops behind the lid.
  Fill(p, Hex(0xF9A825), Ellipse(s * 0.38f, s * 0.27f, s * 0.13f, s * 0.09f));
  Fill(p, Hex(0xF9A825), Ellipse(s * 0.62f, s * 0.27f, s * 0.13f, s * 0.09f));
  Fill(p, Hex(0xFFF176), Ellipse(s * 0.38f, s * 0.27f, s * 0.06f, s * 0.04f));
  Fill(p, Hex(0xFFF176), Ellipse(s * 0.62f, s * 0.27f, s * 0.06f, s * 0.04f));
  // Box before lid: the box starts at 0.46 and the lid ends at 0.48, so the lid hides the joint.
  // The ribbon crosses both and comes after them, and the knot then covers the ribbon's top.
  Fill(p, Hex(0xC62828), RoundRect(s * 0.2f, s * 0.46f, s * 0.8f, s * 0.88f, s * 0.04f));
  Fill(p, Hex(0xE53935), RoundRect(s * 0.14f, s * 0.33f, s * 0.86f, s * 0.48f, s * 0.04f));
  Fill(p, Hex(0xFFCA28), RoundRect(s * 0.44f, s * 0.33f, s * 0.56f, s * 0.88f, s * 0.01f));
  Fill(p, Hex(0xF9A825), Circle(s * 0.5f, s * 0.3f, s * 0.05f));
  Fill(p, Rgba{1, 1, 1, 0.25f}, RoundRect(s * 0.18f, s * 0.35f, s * 0.4f, s * 0.39f, s * 0.02f));
  Sparkle(p, s * 0.14f, s * 0.16f, s * 0.06f, Hex(0xFFF59D));
  Sparkle(p, s * 0.86f, s * 0.2f, s * 0.045f, Hex(0xFFF59D));
  return Write(p, dir / "gift.png");
}

bool Warning(const std::filesystem::path& dir) {
  const int s = 200;
  Picture p(s, s);
  // Builds the sign's triangle, moved in by inset and down by dy pixels. The rim uses 0 and 4, the
  // face 0.02 and 0: both tips come out at y 28, while the bases lie at 176 and 170, so the rim
  // shows mainly below.
  auto tri = [&](float inset, float dy) {
    return Polygon({{s * 0.5f, s * (0.12f + inset) + dy}, {s * (0.92f - inset), s * (0.86f - inset * 0.5f) + dy},
                    {s * (0.08f + inset), s * (0.86f - inset * 0.5f) + dy}});
  };
  Fill(p, Hex(0xF57F17), tri(0, s * 0.02f));
  Fill(p, Hex(0xFFCA28), tri(0.02f, 0));
  Fill(p, kInk, Stroke(s * 0.5f, s * 0.38f, s * 0.5f, s * 0.6f, s * 0.04f));
  Fill(p, kInk, Circle(s * 0.5f, s * 0.72f, s * 0.045f));
  return Write(p, dir / "warning.png");
}

bool AvatarRing(const std::filesystem::path& dir) {
  const int s = 200;
  Picture p(s, s);
  // Slightly lower and wider than the white ring, so a soft edge shows beneath it. The middle
  // stays transparent.
  Fill(p, Hex(0x000000, 0.15f), Ring(s * 0.5f, s * 0.52f, s * 0.42f, s * 0.49f));
  Fill(p, kWhite, Ring(s * 0.5f, s * 0.5f, s * 0.42f, s * 0.48f));
  return Write(p, dir / "avatar_ring.png");
}

// A soft vertical gradient, stretched over the screen.
bool Sky(const std::filesystem::path& dir) {
  Picture p(90, 160);
  Rgba top = Hex(0x5B8DEF), mid = Hex(0x9CC3FF), low = Hex(0xD9F1E3);
  for (int y = 0; y < p.h; ++y) {
    // 0 in the top row and 1 in the last. The first 60 percent goes from top to mid and the rest
    // from mid to low; both parts give mid at 0.6, so the colour doesn't jump there.
    float t = y / float(p.h - 1);
    Rgba c = t < 0.6f ? Mix(top, mid, t / 0.6f) : Mix(mid, low, (t - 0.6f) / 0.4f);
    for (int x = 0; x < p.w; ++x) p.at(x, y) = c;
  }
  return Write(p, dir / "sky.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_onboarding_sprites ASSET_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "UI" / "NFT_Onboarding";
  bool ok = true;
  // &= doesn't short-circuit, so after a failed picture the rest are still drawn; one failure is
  // enough for exit code 1.
  for (int f = 0; f < 30; ++f) ok &= OpeningFrame(dir, f);
  struct Icon {
    const char* name;
    std::uint32_t face, rim;
    Glyph glyph;
  };
  // Name, face colour, rim colour and sign. The name is the file name and need not match the
  // drawing: icon_stop shows two pause bars and icon_coin a star in a ring.
  const Icon icons[] = {
      {"icon_wallet", 0x5C6BC0, 0x3949AB, WalletGlyph}, {"icon_key", 0x26A69A, 0x00897B, KeyGlyph},
      {"icon_copy", 0x42A5F5, 0x1E88E5, CopyGlyph},     {"icon_stop", 0xFF8A65, 0xF4511E, PauseGlyph},
      {"icon_update", 0x29B6F6, 0x0288D1, UpdateGlyph}, {"icon_mail", 0x4FC3F7, 0x039BE5, MailGlyph},
      {"icon_edit", 0xFFB74D, 0xFB8C00, EditGlyph},     {"icon_logout", 0xE57373, 0xE53935, LogoutGlyph},
      {"icon_coin", 0xFFC107, 0xFFA000, StarGlyph},     {"icon_gem", 0x4DD0E1, 0x00ACC1, GemGlyph},
      {"icon_community", 0x9575CD, 0x7E57C2, CommunityGlyph}, {"icon_guide", 0xFFA726, 0xF57C00, GuideGlyph},
      {"icon_energy", 0x7E57C2, 0x5E35B1, EnergyGlyph}, {"icon_signin", 0x66BB6A, 0x43A047, SignInGlyph},
      {"icon_close", 0xEF5350, 0xE53935, CloseGlyph},   {"icon_back", 0x78909C, 0x546E7A, BackGlyph},
  };
  for (const auto& icon : icons) ok &= BadgeIcon(dir, icon.name, icon.face, icon.rim, icon.glyph);
  ok &= Gift(dir);
  ok &= Warning(dir);
  ok &= AvatarRing(dir);
  ok &= Sky(dir);
  std::printf("wrote the start-up and account pictures to %s\n", dir.string().c_str());
  return ok ? 0 : 1;
}
