#include "backend/Images.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace backend {

namespace {

std::uint32_t Crc32(const std::string& data, std::size_t from) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void Put32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}

void Chunk(std::string& out, const char* type, const std::string& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  std::size_t start = out.size();
  out.append(type, 4);
  out += body;
  Put32(out, Crc32(out, start));
}

struct Rgba {
  double r, g, b, a;
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h) * 4, 0) {}
  // Anti-aliased filled ellipse.
  void Ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        double d = std::sqrt(dx * dx + dy * dy);
        double edge = (1.0 - d) * std::min(rx, ry);
        double cover = std::clamp(edge + 0.5, 0.0, 1.0);
        if (cover > 0) Blend(x, y, c, cover);
      }
    }
  }
  void Rect(double x0, double y0, double x1, double y1, Rgba c) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
        if (x >= 0 && y >= 0 && x < w_ && y < h_) Blend(x, y, c, 1.0);
  }
  std::string Png() const { return EncodePng(w_, h_, px_); }

 private:
  void Blend(int x, int y, Rgba c, double cover) {
    std::uint8_t* p = &px_[static_cast<std::size_t>(y * w_ + x) * 4];
    double a = c.a * cover;
    double oa = p[3] / 255.0;
    double na = a + oa * (1 - a);
    auto mix = [&](double src, std::uint8_t dst) {
      if (na <= 0) return std::uint8_t{0};
      double v = (src * a + dst / 255.0 * oa * (1 - a)) / na;
      return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(na * 255));
  }
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

Rgba Hue(double h, double s, double v, double a = 1.0) {
  h = std::fmod(h, 1.0) * 6;
  int i = static_cast<int>(h);
  double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.12, 0.1, 0.16, 1};

std::string Avatar(int index) {
  Canvas c(64, 64);
  double hue = index / 6.0;
  c.Ellipse(32, 32, 31, 31, Hue(hue, 0.35, 0.95));
  c.Ellipse(32, 38, 20, 18, Hue(hue + 0.5, 0.55, 0.85));  // face
  double eyeY = 34 - (index % 3);
  c.Ellipse(25, eyeY, 4.5, 5, kWhite);
  c.Ellipse(39, eyeY, 4.5, 5, kWhite);
  c.Ellipse(25.5 + (index % 2), eyeY + 1, 2, 2.4, kInk);
  c.Ellipse(39.5 + (index % 2), eyeY + 1, 2, 2.4, kInk);
  c.Rect(27, 45, 37, 47 + index % 3, kInk);  // mouth
  if (index % 2 == 0) {                     // ears
    c.Ellipse(16, 20, 6, 8, Hue(hue + 0.5, 0.55, 0.75));
    c.Ellipse(48, 20, 6, 8, Hue(hue + 0.5, 0.55, 0.75));
  }
  return c.Png();
}

std::string Creature(int index, bool advanced) {
  Canvas c(96, 96);
  double hue = advanced ? 0.08 + index * 0.15 : 0.33;
  c.Ellipse(48, 88, 30, 6, Rgba{0, 0, 0, 0.25});               // shadow
  c.Ellipse(48, 56, 32, 30, Hue(hue, 0.6, 0.9));               // body
  c.Ellipse(48, 64, 20, 16, Hue(hue, 0.25, 1.0));              // belly
  c.Ellipse(36, 46, 7, 8, kWhite);
  c.Ellipse(60, 46, 7, 8, kWhite);
  c.Ellipse(37, 48, 3, 4, kInk);
  c.Ellipse(61, 48, 3, 4, kInk);
  c.Ellipse(48, 60, 6, 3, kInk);
  if (advanced) {  // a crown of spikes for the advanced kind
    for (int k = 0; k < 3; ++k) c.Ellipse(34 + k * 14, 24, 4, 9, Hue(hue + 0.5, 0.7, 0.95));
  } else {
    c.Ellipse(48, 22, 5, 7, Hue(0.25, 0.7, 0.7));  // a leaf sprout
  }
  return c.Png();
}

std::string Potion(Rgba liquid) {
  Canvas c(64, 64);
  c.Rect(27, 6, 37, 18, Rgba{0.55, 0.4, 0.25, 1});
  c.Ellipse(32, 40, 20, 20, Rgba{0.85, 0.9, 0.95, 0.6});
  c.Ellipse(32, 44, 16, 15, liquid);
  c.Ellipse(25, 34, 4, 5, Rgba{1, 1, 1, 0.7});
  return c.Png();
}

std::string Coin(Rgba face, Rgba mark) {
  Canvas c(64, 64);
  c.Ellipse(32, 32, 30, 30, face);
  c.Ellipse(32, 32, 22, 22, mark);
  c.Ellipse(32, 32, 14, 14, face);
  return c.Png();
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string raw;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // filter: none
    raw.append(reinterpret_cast<const char*>(rgba.data()) + y * row, row);
  }
  // zlib stream of stored deflate blocks.
  std::string z = "\x78\x01";
  std::size_t pos = 0;
  do {
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xff));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xff));
    z.push_back(static_cast<char>((~n >> 8) & 0xff));
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;
  for (unsigned char ch : raw) {
    a = (a + ch) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

const std::map<std::string, std::string>& TolvanImages() {
  static const std::map<std::string, std::string> images = [] {
    std::map<std::string, std::string> m;
    for (int i = 1; i <= kAvatarCount; ++i) m["avatar_" + std::to_string(i) + ".png"] = Avatar(i);
    m["tolvan_free.png"] = Creature(0, false);
    for (int i = 1; i <= kAdvancedPictureCount; ++i) m["tolvan_" + std::to_string(i) + ".png"] = Creature(i, true);
    return m;
  }();
  return images;
}

const std::map<std::string, std::string>& PropsImages() {
  static const std::map<std::string, std::string> images = [] {
    std::map<std::string, std::string> m;
    m["potion_stamina.png"] = Potion(Rgba{0.95, 0.75, 0.15, 1});
    m["potion_health.png"] = Potion(Rgba{0.85, 0.15, 0.2, 1});
    m["icon_qvt.png"] = Coin(Rgba{0.55, 0.3, 0.85, 1}, Rgba{0.95, 0.85, 1, 1});
    m["icon_usdc.png"] = Coin(Rgba{0.15, 0.45, 0.85, 1}, Rgba{0.9, 0.95, 1, 1});
    return m;
  }();
  return images;
}

}  // namespace backend
