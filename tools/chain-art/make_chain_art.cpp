// Draws the pictures of the chain screens and writes them as compressed PNG
// files under an asset folder:
//
//   TOLVAN/<layer 1..13>/<value 0..7>.png   the creature layer sprites (256 x 256)
//   ICON/QVT, ICON/USDC                      the two currencies
//   ICON/potion_stamina, ICON/potion_health  the potions
//   ICON/community_chat, _messenger, _microblog   the community links
//   UI/NFT/...                               panels, buttons, bars, tags, small icons,
//                                            the sign-in marks, exchange arrow, receive picture, trophy
//
// The creature layers, coins and potions come from the back end's drawing
// (backend/Images.cpp, backend/Art*.cpp), so its served pictures and these are one family.
// Output is the same on every run.
//
//   make_chain_art ASSET_DIR

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "backend/Images.h"

namespace {

using backend::art::Canvas;
using backend::art::Hsv;
using backend::art::Rgba;
namespace fs = std::filesystem;

// Paints a fixed set of pictures with Canvas shapes and saves them as PNG files below one root
// folder. main sets g_out and then runs the group functions; they paint a Canvas from back to
// front and hand it to Write with a relative name that has no extension. Coordinates run from 0 to
// 100 across the width, whatever the size in pixels, with y pointing down. A picture meant to be
// stretched also gets a border file from WriteBorder, after Write has made the folder. Write ends
// the program when it fails, so the group functions check no results.
constexpr double kPi = 3.14159265358979323846;
const Rgba kWhite{1, 1, 1, 1};

fs::path g_out;
int g_written = 0;

// Takes a name such as TOLVAN/3/5 and makes g_out/TOLVAN/3/5.png from it, creating the folders on
// the way. A file that can't be opened or an error raised by libpng ends the whole run with exit
// code 1.
void Write(const std::string& rel, const Canvas& c) {
  fs::path file = g_out / (rel + ".png");
  fs::create_directories(file.parent_path());
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::exit(1);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handlers given above, libpng reports a failure by jumping back to this point,
  // where setjmp then returns non-zero. It has to be set before the calls below, as they may fail
  // this way.
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "libpng failed on %s\n", file.c_str());
    std::exit(1);
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(c.width()), static_cast<png_uint_32>(c.height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // No time stamp or other varying chunks: the same picture gives the same bytes.
  png_write_info(png, info);
  const auto& px = c.pixels();
  // Rows are packed without gaps, 4 bytes a pixel: in a picture 128 pixels wide, row 2 starts at
  // byte 2 x 128 x 4 = 1024. The cast makes the product a size_t, not an int.
  for (int y = 0; y < c.height(); ++y)
    png_write_row(png, const_cast<png_bytep>(&px[static_cast<size_t>(y) * c.width() * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  ++g_written;
}

// Nine-slice borders (pixels) next to a picture.
void WriteBorder(const std::string& rel, int border) {
  // One width serves for four sides, so 56 gives x, y, z and w of 56. It counts in pixels, unlike
  // the drawing units, and should cover the rounded corner: the panel's radius of 25 units at 1.6
  // pixels each is 40, which fits in 56. No folder is created here, so call Write for the picture
  // first.
  std::ofstream(g_out / (rel + ".sprite.json")) << "{\"border\": {\"x\": " << border << ", \"y\": " << border
                                                 << ", \"z\": " << border << ", \"w\": " << border << "}}\n";
}

// ---- creature layers, coins, potions (the back end's drawing) --------------

void Creatures() {
  // Layers are numbered from 1 and values from 0, hence <= here and < in the inner loop. The
  // numbers become folder and file names, so a change in either range changes the paths.
  for (int layer = 1; layer <= backend::art::kTolvanLayers; ++layer)
    for (int value = 0; value < backend::art::kTolvanLayerValues; ++value) {
      Canvas c(256, 256);
      backend::art::DrawTolvanLayer(c, layer, value);
      Write("TOLVAN/" + std::to_string(layer) + "/" + std::to_string(value), c);
    }
}

void Items() {
  for (bool usdc : {false, true}) {
    Canvas c(128, 128);
    backend::art::DrawCoin(c, usdc);
    Write(usdc ? "ICON/USDC" : "ICON/QVT", c);
  }
  for (bool health : {false, true}) {
    Canvas c(160, 160);
    backend::art::DrawPotion(c, health);
    Write(health ? "ICON/potion_health" : "ICON/potion_stamina", c);
  }
}

// ---- community icons -------------------------------------------------------

void Community() {
  {  // the chat server: two speech bubbles
    Canvas c(128, 128);
    c.Circle(50, 50, 47, Rgba{0.42, 0.45, 0.95, 1});
    c.RoundRect(22, 26, 70, 58, 10, kWhite);
    c.Polygon({{30, 56}, {42, 56}, {28, 68}}, kWhite);
    c.RoundRect(42, 44, 80, 72, 9, Rgba{0.8, 0.84, 1, 1});
    c.Polygon({{70, 70}, {62, 70}, {74, 80}}, Rgba{0.8, 0.84, 1, 1});
    // Dots at x 36, 46 and 56, painted last because they reach down to y 45 and the front bubble
    // begins at 44.
    for (int k = 0; k < 3; ++k) c.Circle(36 + k * 10, 42, 3, Rgba{0.42, 0.45, 0.95, 1});
    Write("ICON/community_chat", c);
  }
  {  // the messenger channel: a paper plane
    Canvas c(128, 128);
    c.Circle(50, 50, 47, Rgba{0.2, 0.65, 0.95, 1});
    c.Polygon({{22, 50}, {78, 26}, {64, 76}}, kWhite);
    c.Polygon({{44, 58}, {78, 26}, {50, 72}}, Rgba{0.82, 0.92, 1, 1});
    Write("ICON/community_messenger", c);
  }
  {  // the microblog: a megaphone
    Canvas c(128, 128);
    c.Circle(50, 50, 47, Rgba{0.15, 0.75, 0.7, 1});
    c.Polygon({{30, 42}, {68, 24}, {68, 76}, {30, 58}}, kWhite);
    c.RoundRect(22, 40, 34, 60, 3, kWhite);
    c.RoundRect(34, 56, 44, 76, 3, Rgba{0.85, 1, 0.97, 1});
    // Angles are in radians from the right, growing clockwise on screen since y points down; -0.6
    // to 0.6 is a short wave facing right.
    c.Arc(70, 50, 14, -0.6, 0.6, 4, kWhite);
    Write("ICON/community_microblog", c);
  }
}

// ---- panels, buttons, bars -------------------------------------------------

void Panel() {
  Canvas c(160, 160);  // 1.6 pixels a unit
  c.RoundRect(0, 0, 100, 100, 25, Rgba{0.96, 0.62, 0.29, 1});
  c.RoundRect(3.5, 3.5, 96.5, 96.5, 22, Rgba{1, 0.97, 0.9, 1});
  Write("UI/NFT/panel", c);
  WriteBorder("UI/NFT/panel", 56);

  Canvas card(120, 120);
  card.RoundRect(0, 0, 100, 100, 22, Rgba{0.78, 0.7, 0.95, 1});
  card.RoundRect(3, 3, 97, 97, 19, kWhite);
  Write("UI/NFT/card", card);
  WriteBorder("UI/NFT/card", 40);

  Canvas dark(120, 120);
  dark.RoundRect(0, 0, 100, 100, 30, Rgba{0.16, 0.12, 0.22, 0.85});
  Write("UI/NFT/tip_back", dark);
  WriteBorder("UI/NFT/tip_back", 44);

  Canvas word(120, 120);
  word.RoundRect(0, 0, 100, 100, 24, Rgba{0.93, 0.88, 1, 1});
  Write("UI/NFT/word_slot", word);
  WriteBorder("UI/NFT/word_slot", 36);
}

void Buttons() {
  struct Colour {
    const char* name;
    double hue, sat;
  };
  for (Colour col : {Colour{"green", 0.36, 0.6}, Colour{"orange", 0.08, 0.75}, Colour{"blue", 0.58, 0.65},
                     Colour{"purple", 0.76, 0.5}, Colour{"red", 0.99, 0.62}}) {
    Canvas c(120, 120);
    c.RoundRect(0, 6, 100, 100, 30, Hsv(col.hue, col.sat, 0.62));  // the lip below
    c.RoundRect(0, 0, 100, 92, 30, Hsv(col.hue, col.sat, 0.9));
    // The shine ends at 34 units, or 40.8 pixels, within the 42 pixel border below, so stretching
    // the button doesn't make it taller.
    c.RoundRect(10, 7, 90, 34, 14, Rgba{1, 1, 1, 0.25});  // shine
    std::string name = std::string("UI/NFT/btn_") + col.name;
    Write(name, c);
    WriteBorder(name, 42);
  }
  {
    Canvas c(96, 96);
    c.Circle(50, 52, 46, Rgba{0.7, 0.2, 0.25, 1});
    c.Circle(50, 48, 46, Rgba{0.95, 0.35, 0.4, 1});
    c.Line(35, 33, 65, 63, 9, kWhite);
    c.Line(65, 33, 35, 63, 9, kWhite);
    Write("UI/NFT/btn_close", c);
  }
  for (bool right : {false, true}) {
    Canvas c(96, 96);
    c.Circle(50, 52, 46, Hsv(0.76, 0.5, 0.6));
    c.Circle(50, 48, 46, Hsv(0.76, 0.45, 0.9));
    // Mirrors the arrow about x 50: with s = 1 the strokes go from x 41 to the tip at 61 and back,
    // with s = -1 from 59 to 39.
    double s = right ? 1 : -1;
    c.Line(50 - s * 9, 28, 50 + s * 11, 48, 10, kWhite);
    c.Line(50 + s * 11, 48, 50 - s * 9, 68, 10, kWhite);
    Write(right ? "UI/NFT/btn_right" : "UI/NFT/btn_left", c);
  }
  {  // a small round "+" for buying and levelling up
    Canvas c(96, 96);
    c.Circle(50, 52, 46, Hsv(0.36, 0.6, 0.6));
    c.Circle(50, 48, 46, Hsv(0.36, 0.6, 0.88));
    c.Line(50, 28, 50, 68, 11, kWhite);
    c.Line(30, 48, 70, 48, 11, kWhite);
    Write("UI/NFT/btn_plus", c);
  }
  {  // the question mark of help buttons
    Canvas c(96, 96);
    c.Circle(50, 50, 46, Hsv(0.58, 0.6, 0.9));
    // Sweeps from the left over the top to the lower right. At angle 1.3 it ends at 50 + 13 cos
    // 1.3 and 38 + 13 sin 1.3, about (53.5, 50.5), where the stroke below takes over at (54, 50).
    c.Arc(50, 38, 13, kPi + 0.3, 2 * kPi + 1.3, 9, kWhite);
    c.Line(54, 50, 50, 60, 9, kWhite);
    c.Circle(50, 76, 6, kWhite);
    Write("UI/NFT/btn_help", c);
  }
}

void Bars() {
  Canvas back(64, 64);
  back.RoundRect(0, 0, 100, 100, 48, Rgba{0.3, 0.25, 0.38, 0.25});
  Write("UI/NFT/bar_back", back);
  // A 64 pixel picture with 30 on both sides leaves 4 pixels in the middle to stretch.
  WriteBorder("UI/NFT/bar_back", 30);
  struct Fill {
    const char* name;
    Rgba top, bottom;
  };
  for (Fill f : {Fill{"health", {1, 0.45, 0.5, 1}, {0.88, 0.2, 0.3, 1}},
                 Fill{"stamina", {1, 0.85, 0.35, 1}, {0.95, 0.62, 0.1, 1}},
                 Fill{"level", {0.5, 0.75, 1, 1}, {0.25, 0.5, 0.95, 1}}}) {
    Canvas c(64, 32);  // 0.64 pixels a unit: 50 units high
    c.RoundRect(0, 0, 100, 50, 0.01, f.bottom);
    c.RoundRect(0, 0, 100, 22, 0.01, f.top);
    Write(std::string("UI/NFT/bar_") + f.name, c);
  }
}

// ---- small icons and tags --------------------------------------------------

void Heart(Canvas& c, double cx, double cy, double size, Rgba col) {
  // Two circles make the lobes and a triangle the point. With size 40 at (50, 50) the circles sit
  // at x 30 and 70, y 40, with radius 22, and the triangle runs from (9.2, 48) and (90.8, 48) down
  // to (50, 92).
  c.Circle(cx - size * 0.5, cy - size * 0.25, size * 0.55, col);
  c.Circle(cx + size * 0.5, cy - size * 0.25, size * 0.55, col);
  c.Polygon({{cx - size * 1.02, cy - size * 0.05}, {cx + size * 1.02, cy - size * 0.05}, {cx, cy + size * 1.05}}, col);
}

void Icons() {
  {
    Canvas c(96, 96);
    Heart(c, 50, 50, 40, Rgba{0.75, 0.15, 0.25, 1});
    Heart(c, 50, 47, 36, Rgba{0.95, 0.3, 0.4, 1});
    c.Ellipse(36, 34, 7, 5, Rgba{1, 1, 1, 0.5});
    Write("UI/NFT/icon_health", c);
  }
  {
    Canvas c(96, 96);
    c.Polygon({{60, 4}, {18, 56}, {46, 56}, {36, 96}, {82, 40}, {54, 40}}, Rgba{0.95, 0.62, 0.1, 1});
    c.Polygon({{58, 10}, {24, 52}, {50, 52}, {42, 84}, {76, 44}, {50, 44}}, Rgba{1, 0.85, 0.3, 1});
    Write("UI/NFT/icon_stamina", c);
  }
  {  // efficiency: a sprouting leaf
    Canvas c(96, 96);
    c.Ellipse(50, 46, 30, 40, Rgba{0.25, 0.65, 0.3, 1});
    c.Ellipse(50, 46, 26, 36, Rgba{0.45, 0.82, 0.4, 1});
    // Runs to y 94, past the leaf's end at 86, so the rest forms the stalk.
    c.Line(50, 16, 50, 94, 5, Rgba{0.25, 0.55, 0.25, 1});
    c.Line(50, 50, 66, 36, 4, Rgba{0.25, 0.55, 0.25, 1});
    c.Line(50, 64, 34, 50, 4, Rgba{0.25, 0.55, 0.25, 1});
    Write("UI/NFT/icon_efficiency", c);
  }
  {
    Canvas c(96, 96);
    c.Star(50, 52, 46, 20, 5, 0, Rgba{0.95, 0.65, 0.1, 1});
    c.Star(50, 52, 38, 16, 5, 0, Rgba{1, 0.85, 0.3, 1});
    Write("UI/NFT/icon_level", c);
  }
  {  // copy: two sheets
    Canvas c(96, 96);
    c.RoundRect(14, 10, 62, 66, 8, Rgba{0.55, 0.45, 0.85, 1});
    c.RoundRect(36, 32, 86, 90, 8, Rgba{0.35, 0.25, 0.7, 1});
    c.RoundRect(42, 38, 80, 84, 5, kWhite);
    Write("UI/NFT/icon_copy", c);
  }
  {  // warning
    Canvas c(128, 128);
    c.Polygon({{50, 6}, {96, 90}, {4, 90}}, Rgba{0.95, 0.55, 0.1, 1});
    c.Polygon({{50, 16}, {88, 85}, {12, 85}}, Rgba{1, 0.8, 0.25, 1});
    c.Line(50, 36, 50, 62, 9, Rgba{0.3, 0.2, 0.1, 1});
    c.Circle(50, 75, 5.5, Rgba{0.3, 0.2, 0.1, 1});
    Write("UI/NFT/icon_warning", c);
  }
  {  // the key
    Canvas c(128, 128);
    c.Circle(30, 50, 22, Rgba{0.95, 0.7, 0.15, 1});
    c.Circle(30, 50, 10, Rgba{0, 0, 0, 0});
    // The hole is painted, not cut out: it has the same cream as the face in Panel(). On another
    // background it would show as a cream disc.
    c.Circle(30, 50, 9, Rgba{1, 0.97, 0.9, 1});
    c.RoundRect(46, 44, 94, 56, 4, Rgba{0.95, 0.7, 0.15, 1});
    // The teeth start at y 52, inside the shaft that ends at 56, so they join it without a gap.
    c.RoundRect(74, 52, 84, 70, 3, Rgba{0.95, 0.7, 0.15, 1});
    c.RoundRect(86, 52, 94, 64, 3, Rgba{0.95, 0.7, 0.15, 1});
    Write("UI/NFT/icon_key", c);
  }
  {  // the recovery words: a notebook
    Canvas c(128, 128);
    c.RoundRect(18, 8, 86, 94, 8, Rgba{0.35, 0.55, 0.9, 1});
    c.RoundRect(26, 14, 82, 88, 5, kWhite);
    for (int k = 0; k < 5; ++k) c.Line(34, 28 + k * 12, 74, 28 + k * 12, 3, Rgba{0.6, 0.7, 0.9, 1});
    for (int k = 0; k < 4; ++k) c.Circle(18, 22 + k * 18, 4, Rgba{0.2, 0.3, 0.5, 1});
    Write("UI/NFT/icon_words", c);
  }
  {  // the advanced kind's tag: a gold pill with a star
    Canvas c(200, 72);  // 2 pixels a unit: 36 units high
    c.RoundRect(0, 0, 100, 36, 18, Rgba{0.85, 0.55, 0.1, 1});
    c.RoundRect(2, 2, 98, 32, 16, Rgba{1, 0.8, 0.25, 1});
    c.Star(17, 17.5, 11, 5, 5, 0, kWhite);
    Write("UI/NFT/tag_adv", c);
  }
}

// ---- the copy tip's lettering: "COPIED!" in round strokes ------------------

void CopyLettering() {
  Canvas c(320, 80);  // 3.2 pixels a unit: 25 units high
  const Rgba ink = kWhite;
  const double w = 3.2, top = 5, bottom = 20, mid = 12.5;
  // Position of the next letter. A block draws from x and then moves it on, so the order of the
  // blocks is the spelling, and a wider letter needs a larger step. The steps bring x to 88 for
  // the last sign, inside the 100 units.
  double x = 10;
  c.Arc(x + 6, mid, 7, 0.75, 2 * kPi - 0.75, w, ink);  // C
  x += 15;
  c.Arc(x + 6, mid, 7, 0, 2 * kPi, w, ink);  // O
  x += 17;
  c.Line(x, top, x, bottom, w, ink);  // P
  c.Line(x, top, x + 3, top, w, ink);
  c.Line(x, mid + 0.5, x + 3, mid + 0.5, w, ink);
  c.Arc(x + 3, (top + mid + 0.5) / 2, (mid + 0.5 - top) / 2, -kPi / 2, kPi / 2, w, ink);
  x += 12;
  c.Line(x, top, x, bottom, w, ink);  // I
  x += 6;
  c.Line(x, top, x, bottom, w, ink);  // E
  c.Line(x, top, x + 8, top, w, ink);
  c.Line(x, mid, x + 6, mid, w, ink);
  c.Line(x, bottom, x + 8, bottom, w, ink);
  x += 13;
  c.Line(x, top, x, bottom, w, ink);  // D
  c.Line(x, top, x + 2, top, w, ink);
  c.Line(x, bottom, x + 2, bottom, w, ink);
  c.Arc(x + 2, mid, (bottom - top) / 2, -kPi / 2, kPi / 2, w, ink);
  x += 15;
  c.Line(x, top, x, 15, w, ink);  // !
  c.Circle(x, bottom, w / 2 + 0.2, ink);
  Write("UI/NFT/copied", c);
}

// ---- the money screens: sign-in marks, exchange arrow, receive, trophy -----

void MoneyScreens() {
  const Rgba green{0.2, 0.7, 0.4, 1}, gold{1, 0.78, 0.2, 1}, orange{0.97, 0.55, 0.12, 1};
  {  // a day claimed earlier: a green badge with a tick
    Canvas c(128, 128);
    c.Circle(50, 52, 46, Rgba{0.12, 0.5, 0.28, 1});
    c.Circle(50, 48, 46, green);
    c.Line(28, 50, 44, 66, 10, kWhite);
    c.Line(44, 66, 74, 34, 10, kWhite);
    Write("UI/NFT/check", c);
  }
  {  // the day claimed just now: a gold burst with a tick
    Canvas c(160, 160);
    c.Star(50, 50, 49, 38, 12, 0, Rgba{0.95, 0.6, 0.1, 1});
    c.Star(50, 50, 44, 34, 12, 0, gold);
    c.Circle(50, 50, 30, Rgba{1, 0.9, 0.45, 1});
    c.Line(36, 50, 46, 61, 8, Rgba{0.75, 0.4, 0.05, 1});
    c.Line(46, 61, 66, 39, 8, Rgba{0.75, 0.4, 0.05, 1});
    Write("UI/NFT/check_new", c);
  }
  {  // the claimable day: a glowing rounded frame (nine-sliced)
    Canvas c(120, 120);
    const double r = 20, w = 6, a = 4, b = 96;
    // The first pass lays a translucent halo 12 units wide, the second the solid orange line of 6
    // on top; swapped, the halo would tint the line. The glow value serves to tell the passes
    // apart and is not a width.
    for (double glow : {10.0, 6.0}) {
      Rgba col = glow > 8 ? Rgba{1, 0.8, 0.3, 0.45} : orange;
      double lw = glow > 8 ? w + 6 : w;
      // The straight edges stop r short of the corners, at 24 and 76, where the quarter circles
      // below take over.
      c.Line(a + r, a, b - r, a, lw, col);
      c.Line(a + r, b, b - r, b, lw, col);
      c.Line(a, a + r, a, b - r, lw, col);
      c.Line(b, a + r, b, b - r, lw, col);
      // Top left corner: pi is left and 1.5 pi is up. The other three go on clockwise, a quarter
      // turn at a time.
      c.Arc(a + r, a + r, r, kPi, 1.5 * kPi, lw, col);
      c.Arc(b - r, a + r, r, 1.5 * kPi, 2 * kPi, lw, col);
      c.Arc(b - r, b - r, r, 0, 0.5 * kPi, lw, col);
      c.Arc(a + r, b - r, r, 0.5 * kPi, kPi, lw, col);
    }
    Write("UI/NFT/day_claimable", c);
    WriteBorder("UI/NFT/day_claimable", 40);
  }
  {  // the exchange arrow: QVT above turns into USDC below
    Canvas c(128, 128);
    c.Circle(50, 52, 46, Hsv(0.08, 0.75, 0.62));
    c.Circle(50, 48, 46, Hsv(0.08, 0.7, 0.95));
    c.Line(50, 22, 50, 62, 12, kWhite);
    c.Polygon({{28, 54}, {72, 54}, {50, 78}}, kWhite);
    Write("UI/NFT/arrow_down", c);
  }
  {  // receive: an open wallet with a coin dropping in
    Canvas c(256, 256);
    c.Circle(50, 50, 48, Rgba{0.88, 0.93, 1, 1});
    c.RoundRect(16, 42, 84, 86, 10, Rgba{0.35, 0.3, 0.7, 1});
    c.RoundRect(16, 38, 84, 80, 10, Rgba{0.5, 0.45, 0.88, 1});
    c.RoundRect(58, 52, 90, 68, 6, Rgba{0.35, 0.3, 0.7, 1});
    c.Circle(68, 60, 4, gold);
    c.Circle(46, 22, 15, Rgba{0.15, 0.45, 0.85, 1});
    c.Circle(46, 20, 15, Rgba{0.3, 0.62, 1, 1});
    c.Arc(46, 20, 8, 0.4, 2 * kPi - 0.4, 3, kWhite);
    c.Line(46, 8, 46, 32, 2.5, kWhite);
    // Hangs below the coin and reaches y 46, over the wallet's top edge at 38, so the coin appears
    // to be going in.
    c.Polygon({{40, 38}, {52, 38}, {46, 46}}, Rgba{0.3, 0.62, 1, 1});
    Write("UI/NFT/receive", c);
  }
  {  // the trophy of a settled level
    Canvas c(160, 160);
    c.RoundRect(30, 80, 70, 94, 4, Rgba{0.6, 0.35, 0.15, 1});
    c.RoundRect(42, 64, 58, 82, 3, Rgba{0.85, 0.55, 0.1, 1});
    c.Arc(26, 30, 12, 0.5 * kPi, 1.5 * kPi, 6, Rgba{0.85, 0.55, 0.1, 1});
    c.Arc(74, 30, 12, -0.5 * kPi, 0.5 * kPi, 6, Rgba{0.85, 0.55, 0.1, 1});
    c.Polygon({{24, 10}, {76, 10}, {70, 48}, {50, 66}, {30, 48}}, Rgba{0.9, 0.6, 0.1, 1});
    c.Polygon({{28, 12}, {72, 12}, {67, 46}, {50, 61}, {33, 46}}, gold);
    c.Star(50, 32, 13, 5.5, 5, 0, kWhite);
    Write("UI/NFT/trophy", c);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for a wrong call, 0 at the end, and 1 from inside Write when a picture fails.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_chain_art ASSET_DIR\n");
    return 2;
  }
  // Must be set before the first group runs, because Write and WriteBorder build their paths from
  // it.
  g_out = argv[1];
  Creatures();
  Items();
  Community();
  Panel();
  Buttons();
  Bars();
  Icons();
  CopyLettering();
  MoneyScreens();
  std::printf("wrote %d pictures under %s\n", g_written, g_out.c_str());
  return 0;
}
