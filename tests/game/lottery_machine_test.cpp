// The lottery machine: the draw of faces and prize, the reels, the tap and
// the end of a lottery (the prize joins the run, the squad runs on).

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/object/Layers.h"
#include "engine/random/Random.h"
#include "game/Parts/PartLottery.h"
#include "tests/game/PartTestSupport.h"

using namespace engine;

namespace {

class LotteryTest : public tolvan::test::PartTest {
 protected:
  PartLottery* Machine() { return Spawn<PartLottery>(MakeRecord<PartLotteryConfig>("lottery", {0, 0, 22})); }
  // Counts how many of the three reels show the face.
  static int Count(const PartLottery::Draw& d, int face) { return static_cast<int>(std::count(d.faces, d.faces + 3, face)); }
};

}  // namespace

TEST_F(LotteryTest, PrizesComeInTheirShareOfDrawsWithTheirFaces) {
  // The fixed seed makes the shares below the same in every run.
  Random::InitState(2024);
  const int n = 20000;
  std::map<int, int> prizes;
  std::map<int, int> tripleFace;
  int oddFaceOnLastReel = 0;
  for (int i = 0; i < n; ++i) {
    PartLottery::Draw d = PartLottery::MakeDraw();
    ++prizes[d.money];
    switch (d.money) {
      case 60: ASSERT_EQ(Count(d, 2), 3); break;
      case 55: ASSERT_EQ(Count(d, 3), 3); break;
      // Three equal faces pay 50 unless they are 2s or 3s, which have prizes of their own, so 1,
      // 4, 5 and 6 remain.
      case 50:
        ASSERT_EQ(d.faces[0], d.faces[1]);
        ASSERT_EQ(d.faces[1], d.faces[2]);
        ASSERT_NE(d.faces[0], 2);
        ASSERT_NE(d.faces[0], 3);
        ++tripleFace[d.faces[0]];
        break;
      case 40: ASSERT_EQ(Count(d, 2), 2); break;  // the odd face is never a third 2
      case 35: ASSERT_EQ(Count(d, 3), 2); break;
      case 30: {
        ASSERT_EQ(Count(d, 2), 1);
        // Finds the face of the pair beside the single 2. If the 2 is on the first reel, the
        // second reel belongs to the pair; otherwise the first one does. Both {2, 5, 5} and {5, 2,
        // 5} give 5.
        int f = d.faces[0] == 2 ? d.faces[1] : d.faces[0];
        ASSERT_TRUE(f == 1 || f == 4 || f == 5 || f == 6) << f;
        ASSERT_EQ(Count(d, f), 2);
        break;
      }
      case 0: {
        std::array<int, 3> f{d.faces[0], d.faces[1], d.faces[2]};
        std::sort(f.begin(), f.end());
        // After sorting, strictly rising values mean that no two faces are equal.
        ASSERT_TRUE(f[0] < f[1] && f[1] < f[2]) << "three different faces";
        break;
      }
      default: FAIL() << "prize " << d.money;
    }
    // The first face drawn always ends on the last reel.
    if (d.money == 40 && d.faces[2] != 2) ++oddFaceOnLastReel;
  }
  const std::pair<int, double> shares[] = {{60, 0.1}, {55, 0.1}, {50, 0.1}, {40, 0.1}, {35, 0.1}, {30, 0.4}, {0, 0.1}};
  // For the largest share, 0.4, the standard deviation over 20000 draws is about 0.0035, so 0.012
  // allows more than three of them. Fewer draws would need a wider margin.
  for (auto [prize, share] : shares) EXPECT_NEAR(prizes[prize] / double(n), share, 0.012) << "prize " << prize;
  for (int v : {1, 4, 5, 6}) EXPECT_NEAR(tripleFace[v] / double(prizes[50]), 0.25, 0.05) << "face " << v;
  EXPECT_EQ(oddFaceOnLastReel, 0);
}

TEST_F(LotteryTest, AReelStopsOnItsFaceOnlyAfterTheTap) {
  for (int face = 1; face <= 6; ++face) {
    SCOPED_TRACE(face);
    GameObject* go = GameObject::Create("reel");
    // The reel is driven without a machine: it gets a bare transform, a speed and the face to stop
    // on.
    PartLottery::Item reel;
    reel.m_tf = go->transform();
    reel.m_speed = 360;
    reel.m_n = face;
    for (int i = 0; i < 240; ++i) reel.Update(1.0f / 60);
    EXPECT_TRUE(reel.IsUpdate);  // no tap: it keeps turning
    reel.IsStop = true;
    // The limit of 240 steps makes a reel that never stops fail the next check instead of hanging
    // the test.
    for (int i = 0; i < 240 && reel.IsUpdate; ++i) reel.Update(1.0f / 60);
    EXPECT_FALSE(reel.IsUpdate);
    EXPECT_EQ(reel.m_num, face);
    // It rests on the face before the one it would turn to next: face k shows
    // when the reel is turned by (k - 1) x 60 degrees.
    float want = static_cast<float>(((face - 1) * 60) % 360);
    float angle = Quaternion::Angle(go->transform()->localRotation(), Quaternion::AngleAxis(want, Vector3::left()));
    EXPECT_LT(angle, 1.0f);
    Destroy(go);
  }
}

TEST_F(LotteryTest, TheSquadStopsTheReelsSpinAndATapAfterTheHintEndsTheLottery) {
  PartLottery* machine = Machine();
  EXPECT_FALSE(machine->hintShown());
  EXPECT_FALSE(machine->closeUpCamera()->activeSelf());
  SetSquad(10);
  PutSquadAt(0, machine->transform()->position().z - 2);
  mgr()->GameStart();
  // Taken before the lottery starts, so that the prize can be measured as a difference at the end.
  int diamonds = run()->Diamond;
  // The contact is reported directly, so the test does not depend on the squad walking into the
  // machine.
  machine->TriggerEnter(SquadCollider());
  EXPECT_TRUE(run()->IsPause);
  EXPECT_TRUE(machine->hit());
  EXPECT_TRUE(machine->closeUpCamera()->activeSelf());
  EXPECT_TRUE(Played("ernie_1"));
  const int other = LayerMask::NameToLayer("Other");
  Transform* target = machine->transform()->Find("target");
  // During the close-up the children of "target" are on another layer; the end of the test checks
  // that they are back on "Obstacle".
  for (Transform* c : target->children()) EXPECT_EQ(c->gameObject()->layer(), other) << c->gameObject()->name;

  // A tap before the hint shows is ignored.
  RunSeconds(0.5);
  Tap(540, 800);
  RunFrames(3);
  EXPECT_EQ(machine->clickState(), PartLottery::ClickState::None);
  // Noted while the run is paused. The squad must still be here during the wait and beyond it once
  // the lottery is over.
  float z = squad()->transform()->position().z;
  ASSERT_TRUE(RunUntil([&] { return machine->hintShown(); }, 120));
  Tap(540, 800);
  RunFrames(3);
  EXPECT_EQ(machine->clickState(), PartLottery::ClickState::Over);
  EXPECT_FALSE(machine->hintShown());
  RunSeconds(2.5);
  EXPECT_TRUE(run()->IsPause);  // the wait is not over yet
  EXPECT_FLOAT_EQ(squad()->transform()->position().z, z);

  ASSERT_TRUE(RunUntil([&] { return machine->finished(); }, 600));
  for (const auto& reel : machine->reels()) {
    EXPECT_FALSE(reel.IsUpdate);
    // Each reel must come to rest on the face drawn for it, otherwise the faces shown would not
    // match the prize paid.
    EXPECT_EQ(reel.m_num, reel.m_n);
  }
  // The draw is random and may pay 0, so the expected sum uses the machine's own prize.
  EXPECT_EQ(run()->Diamond, diamonds + machine->money());
  EXPECT_FALSE(run()->IsPause);
  EXPECT_FALSE(machine->closeUpCamera()->activeSelf());
  const int own = LayerMask::NameToLayer("Obstacle");
  for (Transform* c : target->children()) EXPECT_EQ(c->gameObject()->layer(), own) << c->gameObject()->name;
  RunFrames(10);
  EXPECT_GT(squad()->transform()->position().z, z);
}
