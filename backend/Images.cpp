/*
 * Draws the avatars, creature pictures and item icons and encodes pixel buffers as PNG without a
 * compression library. TolvanImages and PropsImages each fill a map from file name to PNG bytes on
 * their first call and return that same map afterwards. Pictures are drawn on an art::Canvas or
 * composed by art::ComposedTolvanPng, and Canvas::Png leads back to EncodePng. EncodePng lays out
 * the scanlines, wraps them in a zlib stream and passes each part to Chunk, which adds length and
 * checksum.
 */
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
      // This is the bit-reversed CRC-32 polynomial, so bits leave at the low end.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = from; i < data.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(data[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// PNG wants the high byte first: 64 becomes 00 00 00 40.
void Put32(std::string& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xff));
}

void Chunk(std::string& out, const char* type, const std::string& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  // Taken after the length, because the CRC covers type and body but not the length field.
  std::size_t start = out.size();
  out.append(type, 4);
  out += body;
  Put32(out, Crc32(out, start));
}

using art::Rgba;

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.12, 0.1, 0.16, 1};

// The user avatars: round faces on a coloured badge.
std::string Avatar(int index) {
  art::Canvas c(64, 64);
  double hue = index / 6.0;
  c.Circle(50, 50, 48, art::Hsv(hue, 0.35, 0.95));
  c.Ellipse(50, 59, 31, 28, art::Hsv(hue + 0.5, 0.55, 0.85));  // face
  double eyeY = 53 - (index % 3) * 1.5;
  c.Ellipse(39, eyeY, 7, 8, kWhite);
  c.Ellipse(61, eyeY, 7, 8, kWhite);
  c.Ellipse(40 + (index % 2) * 1.5, eyeY + 1.5, 3.2, 3.8, kInk);
  c.Ellipse(62 + (index % 2) * 1.5, eyeY + 1.5, 3.2, 3.8, kInk);
  // Angles run clockwise from the right and 2.74 is about pi - 0.4, so the arc passes through the
  // bottom evenly.
  c.Arc(50, 66, 7 + index % 3, 0.4, 2.74, 2.5, kInk);  // smile
  if (index % 2 == 0) {                                 // ears
    c.Ellipse(25, 31, 9, 12, art::Hsv(hue + 0.5, 0.55, 0.75));
    c.Ellipse(75, 31, 9, 12, art::Hsv(hue + 0.5, 0.55, 0.75));
  }
  return c.Png();
}

// The layer values of the served creature pictures: the free one, then the advanced ones.
std::vector<int> PictureCode(int index) {
  // The remainder keeps values in 0..7; picture 1 starts 3, 1, 7 and picture 0 is all zeros.
  std::vector<int> v(art::kTolvanLayers);
  for (int layer = 0; layer < art::kTolvanLayers; ++layer)
    v[static_cast<std::size_t>(layer)] = index == 0 ? 0 : (index * 3 + layer * 5 + index * layer) % art::kTolvanLayerValues;
  return v;
}

std::string Creature(int index) { return art::ComposedTolvanPng(PictureCode(index), 128); }

std::string Potion(bool health) {
  art::Canvas c(64, 64);
  art::DrawPotion(c, health);
  return c.Png();
}

std::string Coin(bool usdc) {
  art::Canvas c(64, 64);
  art::DrawCoin(c, usdc);
  return c.Png();
}

}  // namespace

// The buffer must hold width * height * 4 bytes; its size is not checked here.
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
    // A stored block's length has 16 bits, so 128 x 128 pixels, 65664 bytes with filter bytes,
    // need blocks of 65535 and 129.
    std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? '\x01' : '\x00');
    z.push_back(static_cast<char>(n & 0xff));
    z.push_back(static_cast<char>(n >> 8));
    // The length is repeated with its bits inverted, low byte first, as deflate requires.
    z.push_back(static_cast<char>(~n & 0xff));
    z.push_back(static_cast<char>((~n >> 8) & 0xff));
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 runs over the unpacked scanlines, not over the block headers, and closes the zlib
  // stream.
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
  // The explicit 5 keeps the zero bytes, at which a plain C string would end.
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
    m["tolvan_free.png"] = Creature(0);
    for (int i = 1; i <= kAdvancedPictureCount; ++i) m["tolvan_" + std::to_string(i) + ".png"] = Creature(i);
    return m;
  }();
  return images;
}

const std::map<std::string, std::string>& PropsImages() {
  static const std::map<std::string, std::string> images = [] {
    std::map<std::string, std::string> m;
    m["potion_stamina.png"] = Potion(false);
    m["potion_health.png"] = Potion(true);
    m["icon_qvt.png"] = Coin(false);
    m["icon_usdc.png"] = Coin(true);
    return m;
  }();
  return images;
}

}  // namespace backend
