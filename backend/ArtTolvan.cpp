// The creature's layers (backdrop to decoration), drawn from their values.
#include <algorithm>
#include <cmath>

#include "backend/ArtPalette.h"
#include "backend/Images.h"

namespace backend::art {

namespace {

// Per-value colours of the layers (eight friendly hues).
const double kBodyHue[8] = {0.33, 0.07, 0.57, 0.92, 0.76, 0.13, 0.47, 0.0};
// Tail reads this table too, so a change here recolours both layers.
const double kBackdropHue[8] = {0.55, 0.14, 0.95, 0.3, 0.68, 0.05, 0.45, 0.83};

// The paler inner disc leaves a rim 4 units wide, and the corners of the picture stay transparent.
// Like the other layer functions, it uses v as a table index or case number and relies on
// DrawTolvanLayer to bring it into 0 to 7.
void Backdrop(Canvas& c, int v) {
  c.Circle(50, 50, 48, Hsv(kBackdropHue[v], 0.2, 1.0));
  c.Circle(50, 50, 44, Hsv(kBackdropHue[v], 0.12, 1.0));
  c.Ellipse(50, 88, 28, 5, Rgba{0, 0, 0, 0.16});  // the ground shadow
}

// The hue is taken three places further on, so a tail differs from the backdrop of the same value;
// value 6 reads entry 1. Most variants start near x 72 to 74, inside the body's outline, and Body
// is drawn later and hides the root.
void Tail(Canvas& c, int v) {
  Rgba col = Hsv(kBackdropHue[(v + 3) % 8], 0.5, 0.88);
  Rgba dark = Hsv(kBackdropHue[(v + 3) % 8], 0.6, 0.7);
  switch (v) {
    case 0: c.Circle(81, 70, 9, kWhiteC); c.Circle(83, 68, 5, WithAlpha(col, 0.5)); break;
    case 1: c.Arc(84, 60, 8, 1.2, 5.6, 5, col); break;
    case 2: c.Polygon({{72, 72}, {94, 52}, {90, 74}}, col); c.Line(74, 71, 90, 58, 1.5, dark); break;
    case 3: c.Polygon({{72, 74}, {86, 64}, {80, 62}, {94, 48}, {88, 62}, {93, 63}, {76, 78}}, kGold); break;
    case 4: c.Line(74, 72, 90, 56, 4, col); c.Circle(90, 54, 5.5, dark); break;
    case 5: c.Circle(80, 72, 7, col); c.Circle(87, 65, 6, col); c.Circle(91, 57, 5, col); break;
    case 6: c.Polygon({{74, 70}, {94, 58}, {92, 82}}, col); c.Polygon({{86, 64}, {94, 58}, {93, 70}}, dark); break;
    default: c.Line(74, 72, 86, 60, 3.5, col); Heart(c, 89, 55, 5, kPink); break;
  }
}

// The outline is a darker ellipse with one 1.5 units smaller on top. The body covers x 19 to 81
// and y 32 to 88, and the other layers place their parts by these fixed numbers, so moving or
// resizing it means adjusting them as well.
void Body(Canvas& c, int v) {
  Rgba base = Hsv(kBodyHue[v], 0.55, 0.92);
  c.Ellipse(50, 60, 31, 28, Hsv(kBodyHue[v], 0.65, 0.72));  // outline
  c.Ellipse(50, 60, 29.5, 26.5, base);
  // Faint black darkens whichever hue lies below, so the shading needs no colour of its own.
  c.Ellipse(50, 76, 24, 8, Rgba{0, 0, 0, 0.06});
  c.Ellipse(39, 43, 10, 5.5, Rgba{1, 1, 1, 0.35});  // shine
}

void Belly(Canvas& c, int v) {
  switch (v) {
    case 0: c.Ellipse(50, 70, 17, 12, Rgba{1, 0.97, 0.86, 0.95}); break;
    case 1: c.Ellipse(50, 69, 21, 14, Rgba{1, 1, 1, 0.9}); break;
    case 2: Heart(c, 50, 70, 9, Rgba{1, 0.85, 0.9, 0.95}); break;
    case 3: c.Circle(50, 72, 10, Rgba{1, 0.96, 0.7, 0.95}); break;
    case 4:
      c.Ellipse(50, 70, 17, 12, Rgba{1, 0.93, 0.82, 0.95});
      // Three stripes at y 65.5, 70 and 74.5, drawn after the patch they lie on.
      for (int k = 0; k < 3; ++k) c.Line(42, 65.5 + k * 4.5, 58, 65.5 + k * 4.5, 1.4, Rgba{0.85, 0.6, 0.45, 0.7});
      break;
    case 5: c.Ellipse(50, 70, 12, 14, Rgba{0.8, 1, 0.9, 0.95}); break;
    case 6: c.Circle(50, 71, 13, Rgba{1, 1, 1, 0.9}); c.Arc(50, 71, 9, 0, 2 * kPi, 1.4, Rgba{0.7, 0.8, 1, 0.9}); break;
    default: c.Ellipse(50, 72, 19, 9, Rgba{0.9, 0.85, 1, 0.95}); break;
  }
}

// One loop draws both feet, centred 13 units either side of the middle. Value 1 has no case of its
// own: it takes the default foot and then receives a pad after the switch.
void Feet(Canvas& c, int v) {
  const Rgba colours[8] = {{0.55, 0.38, 0.25, 1}, {1, 0.7, 0.75, 1}, {0.35, 0.3, 0.45, 1}, {0.9, 0.25, 0.25, 1},
                           {0.95, 0.9, 0.85, 1},  {1, 0.6, 0.2, 1},  {0.25, 0.5, 0.9, 1},  {0.95, 0.75, 0.2, 1}};
  Rgba col = colours[v];
  for (double x : {37.0, 63.0}) {
    switch (v) {
      case 2: c.RoundRect(x - 7, 80, x + 7, 90, 3, col); break;
      case 3: c.Ellipse(x, 87, 8, 4.5, col); c.Line(x - 6, 89, x + 6, 89, 1.5, kWhiteC); break;
      case 4:
        c.Ellipse(x, 87, 7, 4.5, col);
        // Toes sit at x - 3.5, x and x + 3.5.
        for (int k = -1; k <= 1; ++k) c.Circle(x + k * 3.5, 84, 1.4, kPink);
        break;
      // Shifted 2 units outwards on each side, so the long feet point apart.
      case 5: c.Ellipse(x + (x < 50 ? -2 : 2), 88, 10, 3.5, col); break;
      default: c.Ellipse(x, 87, 7, 4.5, col); break;
    }
    // Must follow the switch, or the foot would cover the pad.
    if (v == 1) c.Circle(x, 87, 2, Rgba{1, 0.45, 0.6, 1});
  }
}

// Only values 0, 1 and 2 use the computed hue, entries 0, 5 and 2 of the body table; the rest have
// fixed colours. Ears come after the body, so their lower parts lie over its top edge.
void Ears(Canvas& c, int v) {
  Rgba col = Hsv(kBodyHue[(v * 5) % 8], 0.45, 0.85);
  switch (v) {
    case 0:
      for (double x : {30.0, 70.0}) {
        c.Circle(x, 38, 8.5, col);
        c.Circle(x, 38, 4.5, kPink);
      }
      break;
    case 1:
      c.Polygon({{24, 44}, {28, 22}, {42, 36}}, col);
      // Mirrored points have x values that add up to 100, such as 24 and 76; keep that when
      // changing one side.
      c.Polygon({{76, 44}, {72, 22}, {58, 36}}, col);
      c.Polygon({{28, 40}, {29.5, 28}, {37, 36}}, kPink);
      c.Polygon({{72, 40}, {70.5, 28}, {63, 36}}, kPink);
      break;
    case 2:
      for (double x : {39.0, 61.0}) {
        c.Ellipse(x, 22, 6.5, 15, col);
        c.Ellipse(x, 23, 3, 10, kPink);
      }
      break;
    case 3:
      // Stalks first, so the balls cover their upper ends.
      c.Line(42, 36, 36, 18, 1.8, kInkC);
      c.Line(58, 36, 64, 18, 1.8, kInkC);
      c.Circle(36, 17, 4, kGold);
      c.Circle(64, 17, 4, kGold);
      break;
    case 4:
      c.Polygon({{34, 38}, {36, 20}, {44, 35}}, Rgba{1, 0.95, 0.8, 1});
      c.Polygon({{66, 38}, {64, 20}, {56, 35}}, Rgba{1, 0.95, 0.8, 1});
      break;
    case 5:
      c.Line(50, 35, 50, 24, 2, Rgba{0.3, 0.6, 0.25, 1});
      c.Ellipse(43.5, 21, 7, 4, Rgba{0.45, 0.8, 0.35, 1});
      c.Ellipse(56.5, 21, 7, 4, Rgba{0.45, 0.8, 0.35, 1});
      break;
    case 6:
      c.Ellipse(22, 52, 6.5, 14, Hsv(0.08, 0.55, 0.6));
      c.Ellipse(78, 52, 6.5, 14, Hsv(0.08, 0.55, 0.6));
      break;
    default:
      c.Circle(29, 37, 7.5, kInkC);
      c.Circle(71, 37, 7.5, kInkC);
      c.Circle(29, 37, 3.5, Rgba{0.45, 0.4, 0.5, 1});
      c.Circle(71, 37, 3.5, Rgba{0.45, 0.4, 0.5, 1});
      break;
  }
}

// Values 0 to 4 differ only in blush colour, 5 draws freckles, 6 hearts and 7 whiskers.
void Cheeks(Canvas& c, int v) {
  const Rgba blush[5] = {{1, 0.5, 0.6, 0.55}, {1, 0.35, 0.35, 0.45}, {1, 0.6, 0.3, 0.5}, {1, 0.75, 0.6, 0.6},
                         {0.75, 0.55, 1, 0.5}};
  for (double x : {33.0, 67.0}) {
    // The table has five entries, so this test also keeps the index within it.
    if (v < 5) {
      c.Ellipse(x, 63, 5, 3, blush[v]);
    } else if (v == 5) {
      // k % 2 lowers the middle freckle by one unit.
      for (int k = 0; k < 3; ++k) c.Circle(x - 2.5 + k * 2.5, 62 + (k % 2), 0.9, Rgba{0.6, 0.35, 0.25, 0.7});
    } else if (v == 6) {
      Heart(c, x, 62, 2.4, Rgba{1, 0.4, 0.55, 0.8});
    } else {
      // Points away from the face, so the whiskers on the left run from x 33 to 24 and those on
      // the right from 67 to 76. Their ends are further apart than their starts, which makes them
      // fan out.
      double s = x < 50 ? -1 : 1;
      for (int k = -1; k <= 1; ++k) c.Line(x, 62 + k * 2, x + s * 9, 61 + k * 3.5, 0.9, Rgba{0.2, 0.15, 0.2, 0.7});
    }
  }
}

// Both eyes are drawn by one loop at x 40 and 60. Highlights are shifted the same way in each eye,
// not mirrored, as if lit from one side. The glasses in Accessory are centred on these positions.
void Eyes(Canvas& c, int v) {
  for (double x : {40.0, 60.0}) {
    switch (v) {
      case 0:
        c.Ellipse(x, 54, 3.6, 4.4, kInkC);
        c.Circle(x + 1.2, 52.5, 1.3, kWhiteC);
        break;
      case 1:
        c.Ellipse(x, 54, 6.2, 7, kWhiteC);
        c.Circle(x + 0.5, 55, 4.2, kInkC);
        c.Circle(x + 2, 53, 1.6, kWhiteC);
        c.Circle(x - 1, 57, 0.8, kWhiteC);
        break;
      // From just past kPi to just before 2 * kPi the arc passes over the top, which gives an eye
      // closed in a smile.
      case 2: c.Arc(x, 56, 4, kPi + 0.3, 2 * kPi - 0.3, 2, kInkC); break;
      case 3:
        // This arc passes along the bottom instead, so the lids look lowered; the two short lines
        // are lashes.
        c.Arc(x, 52, 4, 0.35, kPi - 0.35, 2, kInkC);
        c.Line(x - 3.5, 55, x - 5, 57, 1, kInkC);
        c.Line(x + 3.5, 55, x + 5, 57, 1, kInkC);
        break;
      case 4:
        c.Ellipse(x, 54, 5, 6, kWhiteC);
        c.Circle(x, 54.5, 3.4, Rgba{0.25, 0.55, 0.95, 1});
        c.Circle(x, 54.5, 1.7, kInkC);
        c.Circle(x + 1.3, 53, 0.9, kWhiteC);
        break;
      case 5:
        // A wink: the eye at x 40 is the open one of value 0, the other the closed one of value 2.
        if (x < 50) {
          c.Ellipse(x, 54, 3.6, 4.4, kInkC);
          c.Circle(x + 1.2, 52.5, 1.3, kWhiteC);
        } else {
          c.Arc(x, 56, 4, kPi + 0.3, 2 * kPi - 0.3, 2, kInkC);
        }
        break;
      case 6: c.Star(x, 54, 5, 2.2, 5, 0, kGold); c.Circle(x, 54.3, 1, kInkC); break;
      default: Heart(c, x, 54, 3.6, Rgba{0.9, 0.2, 0.35, 1}); break;
    }
  }
}

// The smiles are arcs between a small angle and kPi minus the same angle. That is the lower half
// of a circle, because y grows downwards; a smaller starting angle makes the curve longer.
void Mouth(Canvas& c, int v) {
  switch (v) {
    case 0: c.Arc(50, 63, 3.5, 0.5, kPi - 0.5, 1.6, kInkC); break;
    case 1:
      c.Ellipse(50, 66, 4, 3.4, kInkC);
      c.Ellipse(50, 67.5, 2.4, 1.4, kPink);
      break;
    case 2: c.Arc(50, 61, 6.5, 0.45, kPi - 0.45, 2.2, kInkC); break;
    case 3:
      c.Arc(47.5, 64, 2.5, 0.2, kPi - 0.2, 1.4, kInkC);
      c.Arc(52.5, 64, 2.5, 0.2, kPi - 0.2, 1.4, kInkC);
      break;
    case 4:
      c.Arc(50, 62, 5, 0.45, kPi - 0.45, 1.6, kInkC);
      // The tooth goes over the lip line and hangs from it.
      c.Polygon({{52, 66.2}, {55, 66}, {53.6, 69.2}}, kWhiteC);
      break;
    case 5:
      // The tongue comes before the arc, so the lip line stays visible across it.
      c.Ellipse(51, 67.5, 2.6, 3, kPink);
      c.Arc(50, 62, 5, 0.45, kPi - 0.45, 1.6, kInkC);
      break;
    case 6: c.Circle(50, 66, 2, kInkC); break;
    default: c.Polygon({{45.5, 63}, {54.5, 63}, {50, 68.5}}, Rgba{1, 0.6, 0.15, 1}); break;
  }
}

// Most marks are translucent white or black, so they tint the body below and suit every body hue.
void Pattern(Canvas& c, int v) {
  Rgba light{1, 1, 1, 0.6}, dark{0, 0, 0, 0.18};
  switch (v) {
    // The outer two dots sit 1.5 units lower, at y 43.5 against 42, following the curve of the
    // forehead.
    case 0: for (int k = -1; k <= 1; ++k) c.Circle(50 + k * 4.5, 42 + std::abs(k) * 1.5, 1.4, light); break;
    case 1:
      for (int k = 0; k < 3; ++k) {
        c.Line(23, 55 + k * 5, 28, 54 + k * 5, 1.8, dark);
        c.Line(77, 55 + k * 5, 72, 54 + k * 5, 1.8, dark);
      }
      break;
    case 2: c.Star(50, 42, 4.5, 2, 5, 0, light); break;
    case 3: Heart(c, 50, 42, 3, light); break;
    // The angles run from the bottom through the left side to the top, so the crescent opens to
    // the right.
    case 4: c.Arc(50, 42, 3.6, 1.7, 4.9, 2.2, light); break;
    case 5: c.Polygon({{50, 37}, {54, 42}, {50, 47}, {46, 42}}, light); break;
    case 6:
      c.Circle(25, 58, 2.2, dark);
      c.Circle(27, 65, 1.6, dark);
      c.Circle(75, 58, 2.2, dark);
      c.Circle(73, 65, 1.6, dark);
      break;
    default:
      // Three tufts of hair across the top edge of the body; a hat is drawn later and may hide
      // them.
      c.Ellipse(46, 33.5, 2.5, 4.5, Rgba{0.2, 0.15, 0.25, 0.8});
      c.Ellipse(50, 32, 2.5, 5.5, Rgba{0.2, 0.15, 0.25, 0.8});
      c.Ellipse(54, 33.5, 2.5, 4.5, Rgba{0.2, 0.15, 0.25, 0.8});
      break;
  }
}

// Drawn after the ears and the pattern, so a hat covers whatever it overlaps. Within a case the
// order matters too: bands, gems and knots come after the part they sit on.
void Hat(Canvas& c, int v) {
  switch (v) {
    case 0:
      c.Polygon({{62, 30}, {56, 26}, {56, 35}}, kPink);
      c.Polygon({{62, 30}, {68, 26}, {68, 35}}, kPink);
      c.Circle(62, 30.5, 2.2, Rgba{0.9, 0.35, 0.5, 1});
      break;
    case 1:
      c.Polygon({{40, 35}, {38, 22}, {44.5, 28}, {50, 19}, {55.5, 28}, {62, 22}, {60, 35}}, kGold);
      c.Circle(50, 30, 1.8, Rgba{0.9, 0.2, 0.3, 1});
      c.Circle(43, 31.5, 1.3, Rgba{0.2, 0.6, 0.95, 1});
      c.Circle(57, 31.5, 1.3, Rgba{0.2, 0.6, 0.95, 1});
      break;
    case 2:
      c.Ellipse(50, 35, 17, 9, Rgba{0.3, 0.5, 0.9, 1});
      c.RoundRect(33, 33, 67, 37.5, 2, Rgba{0.2, 0.38, 0.75, 1});
      c.Circle(50, 25, 3.8, kWhiteC);
      break;
    case 3:
      c.RoundRect(40, 16, 60, 33, 2, Rgba{0.2, 0.18, 0.25, 1});
      c.RoundRect(34, 31, 66, 35, 2, Rgba{0.2, 0.18, 0.25, 1});
      c.RoundRect(40, 27, 60, 30, 0.5, Rgba{0.85, 0.25, 0.35, 1});
      break;
    case 4:
      for (int k = 0; k < 5; ++k) {
        // Five petals, 72 degrees apart on a circle of radius 4; the gold centre follows so that
        // it covers their inner ends.
        double a = k * 2 * kPi / 5;
        c.Circle(58 + 4 * std::cos(a), 31 + 4 * std::sin(a), 3, Rgba{1, 0.8, 0.9, 1});
      }
      c.Circle(58, 31, 2.4, kGold);
      break;
    case 5:
      c.Ellipse(50, 35, 15, 8, Rgba{0.9, 0.25, 0.25, 1});
      c.RoundRect(38, 34, 72, 37.5, 1.8, Rgba{0.75, 0.15, 0.2, 1});
      c.Circle(50, 27.5, 1.6, kWhiteC);
      break;
    // The pale ellipse is painted over the gold one, so the ring's middle is filled and does not
    // show what lies behind.
    case 6: c.Ellipse(50, 24, 12, 3.5, kGold); c.Ellipse(50, 24, 8.5, 1.8, Rgba{1, 1, 0.9, 1}); break;
    default:
      c.Polygon({{42, 35}, {58, 35}, {50, 14}}, Rgba{0.55, 0.35, 0.95, 1});
      c.Line(45.5, 27, 54.5, 27, 1.6, kGold);
      c.Circle(50, 14, 2.8, kGold);
      break;
  }
}

// Comes after the face layers, which is why the glasses can lie over the eyes.
void Accessory(Canvas& c, int v) {
  switch (v) {
    case 0:
      c.Polygon({{50, 80}, {43, 76}, {43, 84}}, Rgba{0.9, 0.2, 0.3, 1});
      c.Polygon({{50, 80}, {57, 76}, {57, 84}}, Rgba{0.9, 0.2, 0.3, 1});
      c.Circle(50, 80, 1.8, Rgba{0.7, 0.1, 0.2, 1});
      break;
    case 1:
      c.RoundRect(27, 72, 73, 78, 3, Rgba{0.95, 0.35, 0.3, 1});
      c.RoundRect(60, 74, 66, 88, 2.5, Rgba{0.85, 0.25, 0.25, 1});
      break;
    case 2:
      c.RoundRect(32, 73.5, 68, 77, 1.7, Rgba{0.3, 0.45, 0.85, 1});
      c.Circle(50, 79.5, 3.4, kGold);
      c.Circle(50, 81, 0.9, kInkC);
      break;
    case 3:
      // Same centres as in Eyes, (40, 54) and (60, 54). The bridge spans the gap the two rings
      // leave, from 46.5 to 53.5, so moving the eyes or changing the radius affects all three
      // calls.
      c.Arc(40, 54, 6.5, 0, 2 * kPi, 1.4, kInkC);
      c.Arc(60, 54, 6.5, 0, 2 * kPi, 1.4, kInkC);
      c.Line(46.5, 53.5, 53.5, 53.5, 1.4, kInkC);
      break;
    case 4:
      for (int k = 0; k < 7; ++k) {
        // Seven beads need six steps: k 0 gives 0.45 and k 6 gives kPi - 0.45. The middle bead
        // hangs lowest, at y 76.
        double a = 0.45 + k * (kPi - 0.9) / 6;
        c.Circle(50 + 20 * std::cos(a), 60 + 16 * std::sin(a), 1.7, Rgba{0.95, 0.95, 1, 1});
      }
      break;
    case 5:
      c.Line(82, 86, 82, 58, 1.4, Rgba{0.5, 0.35, 0.2, 1});
      c.Polygon({{82, 58}, {94, 62}, {82, 67}}, Rgba{0.2, 0.7, 0.4, 1});
      break;
    case 6:
      // The string ends at y 44, and the balloon, which reaches down to 45.5, covers that end.
      c.Line(20, 78, 14, 44, 0.8, Rgba{0.4, 0.4, 0.45, 1});
      c.Ellipse(14, 37, 7, 8.5, Rgba{1, 0.45, 0.55, 1});
      c.Ellipse(12, 34, 2, 3, Rgba{1, 1, 1, 0.6});
      break;
    default:
      c.Polygon({{45, 72}, {49, 72}, {50, 80}, {47, 80}}, Rgba{0.25, 0.5, 0.9, 1});
      c.Polygon({{55, 72}, {51, 72}, {50, 80}, {53, 80}}, Rgba{0.9, 0.25, 0.3, 1});
      // The disc hides the point at (50, 80) where the two ribbons meet.
      c.Circle(50, 82, 4, kGold);
      c.Star(50, 82, 2.5, 1.1, 5, 0, Rgba{1, 0.95, 0.6, 1});
      break;
  }
}

// Small shapes to the left and right of the creature, mostly near the upper corners. As the last
// layer they lie over everything else.
void Decor(Canvas& c, int v) {
  switch (v) {
    case 0: c.Star(15, 22, 5, 2.2, 5, 0, kGold); c.Star(86, 30, 3.5, 1.5, 5, 0.3, kGold); break;
    case 1: Heart(c, 14, 26, 3.5, kPink); Heart(c, 86, 22, 2.6, kPink); break;
    case 2:
      c.Circle(14, 30, 2.6, kInkC);
      // The stem stands just inside the right edge of the note head, so the two join.
      c.Line(16.2, 30, 16.2, 19, 1.2, kInkC);
      c.Line(16.2, 19, 20, 21, 1.2, kInkC);
      c.Circle(84, 24, 2.2, kInkC);
      c.Line(86, 24, 86, 15, 1.1, kInkC);
      break;
    case 3:
      c.Arc(15, 28, 4, 0, 2 * kPi, 1, Rgba{0.4, 0.7, 1, 0.9});
      c.Arc(22, 18, 2.5, 0, 2 * kPi, 0.9, Rgba{0.4, 0.7, 1, 0.9});
      c.Arc(86, 26, 3, 0, 2 * kPi, 0.9, Rgba{0.4, 0.7, 1, 0.9});
      break;
    case 4:
      c.Ellipse(14, 26, 5, 2.6, Rgba{0.45, 0.8, 0.35, 1});
      c.Ellipse(86, 20, 4, 2.2, Rgba{0.35, 0.7, 0.3, 1});
      break;
    // The braces keep the arrays local; without them the later labels would jump past their
    // initialisation, which C++ does not allow.
    case 5: {
      const Rgba dots[4] = {{1, 0.4, 0.4, 1}, {0.3, 0.7, 1, 1}, {1, 0.8, 0.2, 1}, {0.6, 0.4, 1, 1}};
      const double at[6][2] = {{12, 30}, {20, 16}, {84, 18}, {90, 30}, {10, 48}, {90, 46}};
      // Six dots share four colours, so the last two repeat the first two.
      for (int k = 0; k < 6; ++k) c.Circle(at[k][0], at[k][1], 1.6, dots[k % 4]);
      break;
    }
    case 6:
      Sparkle(c, 16, 24, 5, kWhiteC);
      Sparkle(c, 85, 18, 4, kWhiteC);
      Sparkle(c, 88, 36, 2.6, kWhiteC);
      break;
    default: {
      const Rgba bands[3] = {{1, 0.45, 0.45, 0.85}, {1, 0.85, 0.3, 0.85}, {0.4, 0.75, 1, 0.85}};
      // Each radius is smaller by 2.2, the same as the line width, so the bands at 10, 7.8 and 5.6
      // touch without a gap.
      for (int k = 0; k < 3; ++k) c.Arc(22, 30, 10 - k * 2.2, kPi + 0.2, 2 * kPi - 0.6, 2.2, bands[k]);
      break;
    }
  }
}

}  // namespace

// Draws one layer onto c without clearing it. Layers count from 1, and a number outside 1 to 13
// draws nothing.
void DrawTolvanLayer(Canvas& c, int layer, int value) {
  // In C++ the remainder of a negative number is negative, hence the second step: with eight
  // values, -3 becomes 5 and 11 becomes 3. The colour tables here have eight entries, so a larger
  // kTolvanLayerValues would need longer tables.
  int v = ((value % kTolvanLayerValues) + kTolvanLayerValues) % kTolvanLayerValues;
  switch (layer) {
    case 1: Backdrop(c, v); break;
    case 2: Tail(c, v); break;
    case 3: Body(c, v); break;
    case 4: Belly(c, v); break;
    case 5: Feet(c, v); break;
    case 6: Ears(c, v); break;
    case 7: Cheeks(c, v); break;
    case 8: Eyes(c, v); break;
    case 9: Mouth(c, v); break;
    case 10: Pattern(c, v); break;
    case 11: Hat(c, v); break;
    case 12: Accessory(c, v); break;
    case 13: Decor(c, v); break;
    default: break;
  }
}

// Entry 0 of values belongs to layer 1. A short list leaves out the upper layers, an empty one
// yields a fully transparent picture, and entries beyond kTolvanLayers are ignored.
std::string ComposedTolvanPng(const std::vector<int>& values, int size) {
  Canvas out(size, size);
  // Ascending order is what puts the face over the body and the hat over the ears.
  for (int layer = 1; layer <= kTolvanLayers && layer <= static_cast<int>(values.size()); ++layer) {
    // Each layer is its own picture, put over the ones below, as the game composes them.
    Canvas one(size, size);
    DrawTolvanLayer(one, layer, values[static_cast<std::size_t>(layer - 1)]);
    // Over skips a canvas of a different size, so both must be created with the same one.
    out.Over(one);
  }
  return out.Png();
}

}  // namespace backend::art
