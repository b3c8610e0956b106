#pragma once
// A picture of an assembled level seen from above, for level designers:
// the road in rows (the track runs left to right, the squad's left is up),
// the gates with their operation and operand (green helps, red hurts), the
// box columns with their heights, walls with their cost (drops with their
// depth), jump pads, recruits, diamonds, the lottery, the video gate and
// the finish; and over it the path an autoplay run took, labelled with the
// squad's size.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "game/LevelTools/LevelRunner.h"

class GameLevelMgr;

class TrackPicture {
 public:
  static constexpr int kDefaultScale = 12;     // pixels per world unit
  static constexpr float kRowLength = 150;      // world units of track per row
  static constexpr float kHalfWidth = 2.4f;     // road half width shown

  // Where a part was drawn (its centre), for checks of the picture.
  struct Mark {
    std::string kind;  // "gate+", "gate-", "box", "jump", "recruit", "diamond", "wall", "finish", ...
    int px = 0, py = 0;
  };

  // Draws the level `mgr` holds now (before its run: the parts a run takes
  // are still there).
  TrackPicture(const GameLevelMgr& mgr, int levelID, int scale = kDefaultScale);
  // Draws a run's path over it (the squad's place and size along the track).
  void DrawPath(const std::vector<SquadSample>& path);

  int width() const { return m_width; }
  int height() const { return m_height; }
  // RGBA, row by row from the top.
  const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
  const std::vector<Mark>& marks() const { return m_marks; }
  // The colour at a pixel (0xRRGGBBAA).
  std::uint32_t At(int x, int y) const;

  bool WritePng(const std::filesystem::path& file, std::string* error) const;

  // The colours the parts are drawn in (tests look for them).
  static constexpr std::uint32_t kBackground = 0xEAF4E4FF;
  static constexpr std::uint32_t kRoad = 0x9AA3B5FF;
  static constexpr std::uint32_t kGateHelps = 0x3DBE5AFF;
  static constexpr std::uint32_t kGateHurts = 0xE0483EFF;
  static constexpr std::uint32_t kBox = 0xB07A3CFF;
  static constexpr std::uint32_t kJump = 0x8A5CD6FF;
  static constexpr std::uint32_t kRecruit = 0xF39C2BFF;
  static constexpr std::uint32_t kDiamond = 0x2EC4E8FF;
  static constexpr std::uint32_t kWall = 0x5B4636FF;
  static constexpr std::uint32_t kDrop = 0x7F8CA8FF;
  static constexpr std::uint32_t kFinish = 0xF2C230FF;
  static constexpr std::uint32_t kPath = 0x1F3B8CFF;

 private:
  // World (x across, z along) to picture pixels.
  engine::Vector2 ToPixel(float x, float z) const;
  // A stretch of track across [x0, x1] and along [z0, z1], over rows.
  void FillTrack(float x0, float x1, float z0, float z1, std::uint32_t rgba);
  void FillRect(float x0, float y0, float x1, float y1, std::uint32_t rgba);
  void FillCircle(float cx, float cy, float r, std::uint32_t rgba);
  void Line(engine::Vector2 a, engine::Vector2 b, float width, std::uint32_t rgba);
  void Blend(int x, int y, std::uint32_t rgba, float coverage);
  // Text centred on (cx, cy); nothing when no font can be opened.
  void Text(const std::string& text, float cx, float cy, int px, std::uint32_t rgba, bool bold = true);
  void AddMark(const std::string& kind, engine::Vector2 at);

  int m_scale;
  int m_rows = 1;
  int m_width = 0, m_height = 0;
  float m_rowHeight = 0;
  std::vector<std::uint8_t> m_pixels;
  std::vector<Mark> m_marks;
};
