// The picture of a level from above shows its parts where they stand: a
// test level with a helping and a hurting gate, a box column, a jump pad, a
// wall and the finish is drawn, and the pixels at those places (read back
// from the PNG file) have the parts' colours.

#include <string>
#include <vector>

#include "engine/net/ImageDecoder.h"
#include "game/LevelTools/TrackPicture.h"
#include "tests/game/LevelTestSupport.h"

using namespace engine;
using tolvan::test::MakeGroup;
using tolvan::test::MakeGroupRow;
using tolvan::test::MakeLevelRow;

namespace {

class TrackPictureTest : public tolvan::test::TrackDataTest {
 protected:
  void Describe(std::vector<LevelTable>& levels, std::vector<GroupTable>& groups,
                std::vector<LevelGroupConfig>& configs) override {
    levels.push_back(MakeLevelRow(951, 1, 2, {9511}, {9512}));
    groups.push_back(MakeGroupRow(9511, {}, {}, {"R_rows"}));
    groups.push_back(MakeGroupRow(9512, {}, {}, {"R_end"}));
    LevelGroupConfig g = MakeGroup("R_rows", 45, 2);
    auto gate = [&](float x, TeamCountChangeEnum type, int value) {
      PartAdditionPropConfig& r = g.PartAdditionPropLst.emplace_back();
      r.ResName = "gate";
      r.Pos = {x, 0, 10};
      r.layerEnum = LayerEnum::Obstacle;
      r.AddType = type;
      r.Value = value;
    };
    gate(-0.9f, TeamCountChangeEnum::Jia, 5);
    gate(0.9f, TeamCountChangeEnum::Chu, 2);
    PartBoxConfig& box = g.PartBoxLst.emplace_back();
    box.ResName = "box";
    box.Pos = {0, 0, 22};
    box.Site1 = 2;
    PartJumpConfig& jump = g.PartJumpLst.emplace_back();
    jump.ResName = "jump";
    jump.Pos = {1.1f, 0, 32};
    jump.Value = 3;
    configs.push_back(g);
    configs.push_back(MakeGroup("R_end", 30, 0));
  }
};

}  // namespace

TEST_F(TrackPictureTest, ThePngShowsEveryPartInItsColourWhereItStands) {
  ASSERT_TRUE(mgr()->LoadLevel(951));
  RunFrames(1);
  TrackPicture picture(*mgr(), 951);
  // A path between the lanes, clear of the parts' centres.
  picture.DrawPath({{2, 1, 0.45f}, {20, 6, 0.45f}, {40, 6, 0.45f}});

  const auto dir = tolvan::test::MakeTempDir("render");
  std::string error;
  ASSERT_TRUE(picture.WritePng(dir / "level.png", &error)) << error;
  auto bytes = Assets::ReadFile(dir / "level.png");
  ASSERT_TRUE(bytes);
  auto image = DecodeImage(*bytes, &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, picture.width());
  ASSERT_EQ(image->height, picture.height());
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
  };

  struct Want {
    const char* kind;
    std::uint32_t colour;
    int count;
  };
  const Want wants[] = {
      {"gate+", TrackPicture::kGateHelps, 1}, {"gate-", TrackPicture::kGateHurts, 1},
      {"box", TrackPicture::kBox, 1},         {"jump", TrackPicture::kJump, 1},
      {"wall", TrackPicture::kWall, 1},       {"finish", TrackPicture::kFinish, 1},
      {"path", TrackPicture::kPath, 1},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.kind);
    int found = 0;
    for (const TrackPicture::Mark& m : picture.marks()) {
      if (m.kind != w.kind) continue;
      ++found;
      EXPECT_EQ(pixel(m.px, m.py), w.colour) << "at " << m.px << "," << m.py;
    }
    EXPECT_EQ(found, w.count);
  }
  // The helping gate is on the squad's left: above the hurting one.
  int plusY = 0, minusY = 0;
  for (const TrackPicture::Mark& m : picture.marks()) {
    if (m.kind == "gate+") plusY = m.py;
    if (m.kind == "gate-") minusY = m.py;
  }
  EXPECT_LT(plusY, minusY);
  // Along the track the parts stand as far apart as on the road: the jump
  // pad 22 units after the gates.
  int gateX = 0, jumpX = 0;
  for (const TrackPicture::Mark& m : picture.marks()) {
    if (m.kind == "gate+") gateX = m.px;
    if (m.kind == "jump") jumpX = m.px;
  }
  EXPECT_EQ(jumpX - gateX, 22 * TrackPicture::kDefaultScale);
  // Off the road is background; the road between the parts is road.
  EXPECT_EQ(pixel(2, picture.height() - 2), TrackPicture::kBackground);
  std::filesystem::remove_all(dir);
}
