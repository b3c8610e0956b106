/*
 * Draws a level's track from above into an RGBA pixel buffer, cut into rows of equal length
 * stacked down the picture. The constructor sizes the buffer and paints road, groups and parts in
 * that order, since later drawing covers earlier; DrawPath can then lay a run over it. ToPixel
 * turns track positions into pixels, and the shapes and text all end in Blend, which clips to the
 * picture. AddMark records where things were drawn, At reads a pixel back and WritePng saves the
 * buffer.
 */
#include "game/LevelTools/TrackPicture.h"

#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/ui/Font.h"
#include "game/GameLevelMgr.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartEndAnimal.h"
#include "game/Parts/PartEndStep.h"
#include "game/Parts/PartGold.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartLottery.h"
#include "game/Parts/PartNPC.h"
#include "game/Parts/PartSkin.h"
#include "game/Parts/PartVideo.h"

using namespace engine;

namespace {

constexpr float kMarginPx = 40;
// Space between rows; group names above a row and wall or drop labels below it are drawn here.
constexpr float kRowGapPx = 56;
// Colours are packed as red, green, blue, alpha from the top byte down: 0x1E2430FF is 30, 36, 48,
// fully opaque. Blend and Text unpack them in this order.
constexpr std::uint32_t kText = 0x1E2430FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kLane = 0xB3BBCBFF;
constexpr std::uint32_t kVideo = 0x4F6FD8FF;
constexpr std::uint32_t kLottery = 0xE85FA8FF;
constexpr std::uint32_t kSkin = 0x2FB59BFF;
// Sideways offsets of a box part's three lanes from the part's own position. The dashed lane lines
// at -0.55 and 0.55 lie halfway between them.
constexpr float kTrackLaneX[3] = {-1.1f, 0.0f, 1.1f};

// The text is UTF-8, as Text expects, so the division sign takes two bytes. A type outside the
// four cases shows as "?" with its value.
std::string GateLabel(TeamCountChangeEnum type, int value) {
  switch (type) {
    case TeamCountChangeEnum::Jia: return "+" + std::to_string(value);
    case TeamCountChangeEnum::Jian: return "-" + std::to_string(value);
    case TeamCountChangeEnum::Cheng: return "x" + std::to_string(value);
    case TeamCountChangeEnum::Chu: return "\xC3\xB7" + std::to_string(value);  // the division sign
  }
  return "?" + std::to_string(value);
}

// The fonts, opened once and kept for the whole process (SDL_ttf needs no
// display); the table is never destroyed, so no font is closed after
// SDL_ttf has shut down at exit.
TTF_Font* FontAt(int px, bool bold) {
  static auto& fonts = *new std::map<std::pair<int, bool>, TTF_Font*>();
  auto key = std::make_pair(px, bold);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  TTF_Font* font = nullptr;
  if (TTF_WasInit() || TTF_Init() == 0) {
    auto file = Font::SystemFontFile(bold ? "DejaVuSans-Bold" : "DejaVuSans");
    if (!file.empty()) font = TTF_OpenFont(file.string().c_str(), px);
  }
  // A failed open is stored as null as well, so it is not tried again for that size and weight;
  // Text then draws nothing.
  fonts[key] = font;
  return font;
}

}  // namespace

// `scale` is the number of pixels per track unit and is raised to 2 if smaller.
TrackPicture::TrackPicture(const GameLevelMgr& mgr, int levelID, int scale)
    : m_scale(std::max(scale, 2)) {
  // The finish group is drawn too: the track's length with its last group.
  float length = mgr.endZ();
  for (const GameLevelMgr::PlacedGroup& g : mgr.placedGroups()) length = std::max(length, g.z + g.length);
  // Keeps an empty level at a positive length, so there is a row to draw.
  length = std::max(length, 1.0f);
  // A part-filled last row counts as a whole one: a track of 2.5 row lengths gets 3 rows.
  m_rows = std::max(1, static_cast<int>(std::ceil(length / kRowLength)));
  m_rowHeight = 2 * kHalfWidth * static_cast<float>(m_scale);
  m_width = static_cast<int>(2 * kMarginPx + kRowLength * static_cast<float>(m_scale));
  // The extra 30 pixels hold the title. ToPixel starts the first row at the same offset, so the
  // two must change together.
  m_height = static_cast<int>(kMarginPx + 30 + m_rows * (m_rowHeight + kRowGapPx));
  // Four bytes per pixel. The sizes are widened before multiplying, so the product is not computed
  // in int.
  m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
  FillRect(0, 0, static_cast<float>(m_width), static_cast<float>(m_height), kBackground);

  Text("Level " + std::to_string(levelID) + (mgr.levelTable() && mgr.levelTable()->LevelType == 2 ? " (diamonds)" : ""),
       kMarginPx + 80, 22, 20, kText);

  // The road, row by row, with its lanes.
  FillTrack(-kHalfWidth, kHalfWidth, 0, length, kRoad);
  for (int r = 0; r < m_rows; ++r) {
    float z0 = r * kRowLength, z1 = std::min(length, (r + 1) * kRowLength);
    for (float lane : {-0.55f, 0.55f}) {
      // The end is pulled back by 0.01 because a z exactly on a row boundary belongs to the next
      // row in ToPixel.
      Vector2 l0 = ToPixel(lane, z0), l1 = ToPixel(lane, z1 - 0.01f);
      // Dashes of 12 pixels with 12 between them; the last is cut at the row's end.
      for (float x = l0.x; x < l1.x; x += 24) FillRect(x, l0.y - 1, std::min(x + 12, l1.x), l0.y + 1, kLane);
    }
  }

  // Group starts, names, walls and drops, the finish.
  for (const GameLevelMgr::PlacedGroup& g : mgr.placedGroups()) {
    // The small nudge keeps a start that rounding left just under a row boundary from landing at
    // the end of the row before.
    Vector2 top = ToPixel(-kHalfWidth, g.z + 0.01f);
    FillRect(top.x - 1, top.y, top.x + 1, top.y + m_rowHeight, 0x6E778AFF);
    // Text centres on its x, so the name is shifted right by about half its width, 3.2 pixels per
    // character: 10 characters move it 32 pixels, plus 4 clear of the line.
    Text(g.name, top.x + 4 + 3.2f * static_cast<float>(g.name.size()), top.y - 9, 11, 0x4A5263FF, false);
    if (g.name.rfind("end_", 0) == 0) {
      FillTrack(-kHalfWidth, kHalfWidth, g.z, g.z + g.length, kFinish);
      Vector2 f0 = ToPixel(-kHalfWidth, g.z + 0.01f);
      // A chequered line where the finish starts.
      for (int k = 0; k < static_cast<int>(m_rowHeight / 8); ++k)
        FillRect(f0.x, f0.y + 8.0f * k, f0.x + 8, f0.y + 8.0f * (k + 1), (k % 2) ? kWhite : kText);
      // The label sits halfway into a short finish group but at most 8 units in: 5 for a length of
      // 10, 8 for a length of 40.
      Vector2 mid = ToPixel(0, std::min(g.z + 8, g.z + g.length / 2));
      AddMark("finish", {mid.x - 20, mid.y - 0.8f * static_cast<float>(m_scale)});
      Text("FINISH", mid.x + 40, mid.y, 16, kText);
    }
    // The sign of `layer` picks wall or drop and its size is the label, so -3 gives "drop 3". Zero
    // draws neither. The strip covers the last half unit of the group.
    if (g.layer != 0) {
      const std::uint32_t colour = g.layer > 0 ? kWall : kDrop;
      FillTrack(-kHalfWidth, kHalfWidth, g.z + g.length - 0.5f, g.z + g.length - 0.01f, colour);
      Vector2 w = ToPixel(-kHalfWidth, g.z + g.length - 0.25f);
      AddMark(g.layer > 0 ? "wall" : "drop", {w.x, w.y + m_rowHeight / 2});
      Text((g.layer > 0 ? "wall " : "drop ") + std::to_string(std::abs(g.layer)), w.x, w.y + m_rowHeight + 10, 12,
           g.layer > 0 ? kWall : 0x4A5263FF);
    }
  }

  // The parts.
  for (const auto& ref : mgr.allParts()) {
    PartBase* part = ref.get();
    // Parts that are inactive, themselves or through a parent, are left out. Below, the first
    // matching type decides the drawing, and a part of no listed type leaves no trace.
    if (!part || !part->gameObject()->activeInHierarchy()) continue;
    Vector3 p = part->transform()->position();
    Vector2 c = ToPixel(p.x, p.z);
    const float s = static_cast<float>(m_scale);
    if (auto* gate = ComponentCast<PartAdditionProp>(part)) {
      const bool helps = gate->AddType == TeamCountChangeEnum::Jia || gate->AddType == TeamCountChangeEnum::Cheng;
      FillRect(c.x - 0.3f * s, c.y - 0.75f * s, c.x + 0.3f * s, c.y + 0.75f * s, helps ? kGateHelps : kGateHurts);
      AddMark(helps ? "gate+" : "gate-", c);
      Text(GateLabel(gate->AddType, gate->Value), c.x + 0.3f * s + 14, c.y, 13, helps ? 0x1D7A35FF : 0xA3231BFF);
    } else if (auto* box = ComponentCast<PartBox>(part)) {
      const int counts[3] = {box->Site1, box->Site2, box->Site3};
      for (int lane = 0; lane < 3; ++lane) {
        // A lane with a count of 0 or less has no box, so one part draws between zero and three
        // squares.
        if (counts[lane] <= 0) continue;
        Vector2 b = ToPixel(p.x + kTrackLaneX[lane], p.z);
        FillRect(b.x - 0.45f * s, b.y - 0.45f * s, b.x + 0.45f * s, b.y + 0.45f * s, kBox);
        AddMark("box", {b.x - 0.4f * s + 1, b.y - 0.4f * s + 1});  // a corner, clear of the number
        Text(std::to_string(counts[lane]), b.x, b.y, std::max(8, m_scale - 4), kWhite);
      }
    } else if (auto* jump = ComponentCast<PartJump>(part)) {
      FillCircle(c.x, c.y, 0.6f * s, kJump);
      AddMark("jump", c);
      Text("+" + std::to_string(jump->Value), c.x, c.y - 0.6f * s - 8, 12, kJump);
    } else if (ComponentCast<PartNPC>(part)) {
      FillCircle(c.x, c.y, 0.3f * s, kRecruit);
      AddMark("recruit", c);
    } else if (ComponentCast<PartGold>(part)) {
      // Builds the diamond from 11 pixel rows: `half` is 5 in the middle row and 0 at both tips.
      // The outline goes down first, one pixel wider on each side, and the fill skips the tips so
      // they stay outline.
      for (int dy = -5; dy <= 5; ++dy) {
        float half = 5.0f - std::fabs(static_cast<float>(dy));
        FillRect(c.x - half - 1, c.y + dy, c.x + half + 2, c.y + dy + 1, 0x0F6E8CFF);  // outline
        if (std::abs(dy) < 5) FillRect(c.x - half, c.y + dy, c.x + half + 1, c.y + dy + 1, kDiamond);
      }
      AddMark("diamond", c);
    } else if (ComponentCast<PartLottery>(part)) {
      FillRect(c.x - 0.5f * s, c.y - 1.6f * s, c.x + 0.5f * s, c.y + 1.6f * s, kLottery);
      AddMark("lottery", c);
      Text("lottery", c.x, c.y - 1.6f * s - 8, 11, kLottery);
    } else if (ComponentCast<PartVideo>(part)) {
      FillRect(c.x - 0.3f * s, c.y - 1.8f * s, c.x + 0.3f * s, c.y + 1.8f * s, kVideo);
      AddMark("video", c);
      Text("video", c.x, c.y - 1.8f * s - 8, 11, kVideo);
    } else if (ComponentCast<PartSkin>(part)) {
      FillCircle(c.x, c.y, 0.45f * s, kSkin);
      AddMark("skin", c);
    }
  }
}

// Draws all the lines first and the squad sizes after them, so the numbers are not painted over by
// the path.
void TrackPicture::DrawPath(const std::vector<SquadSample>& path) {
  int lastShown = -1, lastRow = -1;
  float lastLabelX = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    const SquadSample& a = path[i - 1];
    const SquadSample& b = path[i];
    // A line between two rows would run slantwise across the picture, so that step is left out.
    if (std::floor(a.z / kRowLength) != std::floor(b.z / kRowLength)) continue;  // a new row
    Line(ToPixel(a.x, a.z), ToPixel(b.x, b.z), 2.5f, b.members > 0 ? kPath : kGateHurts);
  }
  for (const SquadSample& s : path) {
    Vector2 at = ToPixel(s.x, s.z);
    const int row = static_cast<int>(std::floor(s.z / kRowLength));
    // A number is drawn when it differs from the last one drawn and, within a row, is at least 26
    // pixels further on. A change skipped for lack of room can still appear later: after 10 at x
    // 100, a 12 at x 110 is skipped, but drawn at x 126 if the count is still 12.
    if (s.members == lastShown || (row == lastRow && at.x - lastLabelX < 26)) continue;
    lastShown = s.members;
    lastLabelX = at.x;
    lastRow = row;
    Text(std::to_string(s.members), at.x, at.y + 0.75f * static_cast<float>(m_scale) + 10, 11, kPath);
  }
  if (!path.empty()) AddMark("path", ToPixel(path.front().x, path.front().z));
}

// Splits a stretch of track at the row ends, one rectangle per row: from 0.5 to 2.5 row lengths
// makes three. Anything past the last row is dropped.
void TrackPicture::FillTrack(float x0, float x1, float z0, float z1, std::uint32_t rgba) {
  for (int r = std::max(0, static_cast<int>(std::floor(z0 / kRowLength))); r < m_rows; ++r) {
    // Without the 0.01, an end on the row boundary would map to the left edge of the next row and
    // the rectangle would span the wrong area.
    float a = std::max(z0, r * kRowLength), b = std::min(z1, (r + 1) * kRowLength - 0.01f);
    if (a >= b) break;
    Vector2 p0 = ToPixel(x0, a), p1 = ToPixel(x1, b);
    FillRect(p0.x, p0.y, p1.x, p1.y, rgba);
  }
}

Vector2 TrackPicture::ToPixel(float x, float z) const {
  // The row is clamped, not the position: a z before the start or past the end stays on the first
  // or last row and runs off sideways. A larger x lies lower in the picture.
  int row = std::clamp(static_cast<int>(std::floor(z / kRowLength)), 0, m_rows - 1);
  float along = z - row * kRowLength;
  float top = kMarginPx + 30 + row * (m_rowHeight + kRowGapPx);
  return {kMarginPx + along * static_cast<float>(m_scale), top + (x + kHalfWidth) * static_cast<float>(m_scale)};
}

// `coverage` is the share of the pixel the shape covers and is multiplied by the colour's alpha.
// The bounds test here lets callers draw partly outside the picture.
void TrackPicture::Blend(int x, int y, std::uint32_t rgba, float coverage) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  float a = std::clamp(coverage * static_cast<float>(rgba & 0xFF) / 255.0f, 0.0f, 1.0f);
  std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  const std::uint8_t src[3] = {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                               static_cast<std::uint8_t>(rgba >> 8)};
  // Moves each channel towards the colour by the fraction `a`: from 200 towards 100 at 0.25 gives
  // 175.
  for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::lround(p[k] + (src[k] - p[k]) * a));
  p[3] = 255;
}

// Corners may come in either order. Pixels touched only in part are filled fully: x from 2.3 to
// 4.1 paints columns 2, 3 and 4.
void TrackPicture::FillRect(float x0, float y0, float x1, float y1, std::uint32_t rgba) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) Blend(x, y, rgba, 1);
}

void TrackPicture::FillCircle(float cx, float cy, float r, std::uint32_t rgba) {
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      // Measured from the pixel's centre, hence the 0.5. Coverage falls from 1 to 0 across the one
      // pixel around the radius, being 0.5 exactly on it, which smooths the edge.
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d <= r + 0.5f) Blend(x, y, rgba, std::clamp(r + 0.5f - d, 0.0f, 1.0f));
    }
}

void TrackPicture::Line(Vector2 a, Vector2 b, float width, std::uint32_t rgba) {
  float len = std::hypot(b.x - a.x, b.y - a.y);
  // Stamps circles about a pixel apart. At least one step keeps the division below valid when both
  // ends coincide.
  int steps = std::max(1, static_cast<int>(len));
  for (int k = 0; k <= steps; ++k) {
    float t = static_cast<float>(k) / static_cast<float>(steps);
    FillCircle(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, width / 2, rgba);
  }
}

// Centres the text on (cx, cy). A missing font or a failed rendering leaves the text out without
// an error, and the alpha of `rgba` is ignored.
void TrackPicture::Text(const std::string& text, float cx, float cy, int px, std::uint32_t rgba, bool bold) {
  TTF_Font* font = FontAt(px, bold);
  if (!font || text.empty()) return;
  SDL_Color colour{static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 8), 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
  if (!rendered) return;
  // RGBA32 puts the bytes in memory as red, green, blue, alpha whatever the machine's byte order,
  // which the copy below depends on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return;
  const int x0 = static_cast<int>(std::lround(cx - s->w / 2.0f)), y0 = static_cast<int>(std::lround(cy - s->h / 2.0f));
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by `pitch`, as a surface row can be longer than its pixels.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      const std::uint8_t* q = row + x * 4;
      if (q[3] == 0) continue;
      // The glyph's alpha is passed as coverage and the colour's own alpha is set to 255, so it is
      // applied only once.
      Blend(x0 + x, y0 + y, (std::uint32_t{q[0]} << 24) | (std::uint32_t{q[1]} << 16) | (std::uint32_t{q[2]} << 8) | 255,
            q[3] / 255.0f);
    }
  }
  SDL_FreeSurface(s);
}

void TrackPicture::AddMark(const std::string& kind, Vector2 at) {
  m_marks.push_back({kind, static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))});
}

// Returns the packed form the colour constants use. Outside the picture it gives 0, which no drawn
// pixel can equal because Blend sets alpha to 255.
std::uint32_t TrackPicture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  const std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool TrackPicture::WritePng(const std::filesystem::path& file, std::string* error) const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(m_width);
  image.height = static_cast<png_uint_32>(m_height);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are packed without gaps, as they are in m_pixels.
  if (!png_image_write_to_file(&image, file.string().c_str(), 0, m_pixels.data(), 0, nullptr)) {
    if (error) *error = "cannot write " + file.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}
