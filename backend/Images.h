// Pictures served by the back end: avatars, creature pictures and item icons. They are
// small original PNGs drawn procedurally when the server starts (no files needed).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace backend {

// A PNG (8-bit RGBA, stored deflate blocks) of a width x height RGBA pixel buffer.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// The fixed picture sets, by file name. "tolvan": avatars (avatar_1.png .. avatar_6.png) and
// creature pictures (tolvan_free.png, tolvan_1.png .. tolvan_6.png); "props": potion_stamina.png,
// potion_health.png, icon_qvt.png, icon_usdc.png.
const std::map<std::string, std::string>& TolvanImages();
const std::map<std::string, std::string>& PropsImages();

constexpr int kAvatarCount = 6;
constexpr int kAdvancedPictureCount = 6;

// The drawing shared with the game's asset generator (tools/chain-art), so the creature
// pictures served here and the layer sprites the game composes are one family.
namespace art {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// A square or rectangular RGBA picture drawn from anti-aliased shapes. Coordinates are in
// design units: 100 units span the picture's width, y grows downwards.
class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<std::uint8_t>& pixels() const { return px_; }
  std::string Png() const { return EncodePng(w_, h_, px_); }

  void Ellipse(double cx, double cy, double rx, double ry, Rgba c);
  void Circle(double cx, double cy, double r, Rgba c) { Ellipse(cx, cy, r, r, c); }
  void RoundRect(double x0, double y0, double x1, double y1, double radius, Rgba c);
  // A line from (x0, y0) to (x1, y1) with round ends, `width` thick.
  void Line(double x0, double y0, double x1, double y1, double width, Rgba c);
  // A circular arc from angle a0 to a1 (radians, 0 = right, clockwise on screen), round ends.
  void Arc(double cx, double cy, double r, double a0, double a1, double width, Rgba c);
  // A filled polygon (any winding).
  void Polygon(const std::vector<std::pair<double, double>>& points, Rgba c);
  // A star with `points` tips.
  void Star(double cx, double cy, double outer, double inner, int points, double turn, Rgba c);
  // Puts another picture of the same size on top.
  void Over(const Canvas& top);

 private:
  // Fills the pixels of the box (design units) whose signed distance (design units,
  // negative inside) is below zero, with an anti-aliased edge.
  template <class F>
  void Shape(double x0, double y0, double x1, double y1, Rgba c, F distance);
  void Blend(int x, int y, Rgba c, double cover);
  int w_, h_;
  double scale_;  // pixels per design unit
  std::vector<std::uint8_t> px_;
};

Rgba Hsv(double h, double s, double v, double a = 1.0);

constexpr int kTolvanLayers = 13;
// Values 0..kTolvanLayerValues-1 have their own look in every layer.
constexpr int kTolvanLayerValues = 8;
// Draws layer `layer` (1..13, bottom to top) with value `value` of a creature.
void DrawTolvanLayer(Canvas& canvas, int layer, int value);
// A whole creature of 13 layer values, as the game composes it.
std::string ComposedTolvanPng(const std::vector<int>& values, int size);

// Item icons shared by the shop pictures and the game's icons.
void DrawCoin(Canvas& canvas, bool usdc);
void DrawPotion(Canvas& canvas, bool health);

}  // namespace art

}  // namespace backend
