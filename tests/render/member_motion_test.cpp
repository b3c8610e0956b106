// The member body motion: each kind loops seamlessly, keeps the feet where
// they belong, stays still at amplitude 0, and reaches the draw list.

#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/MemberMotion.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

// Reduces two matrices to their largest entry-by-entry difference, so a single tolerance in the
// tests below covers all sixteen entries.
float MaxDifference(const Matrix4x4& a, const Matrix4x4& b) {
  float d = 0;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) d = std::max(d, std::fabs(a.m[c][r] - b.m[c][r]));
  return d;
}

struct MotionCase {
  const char* name;
  float motion, animLen;
  // Lift is measured from the rest height of the feet, so 0 means standing on the ground.
  float minLift, maxLift;  // how high the feet go over a cycle
  float minMove;           // how far the head moves at some point of a cycle
};

const MotionCase kMotions[] = {
    {"idle", 0, 1.6f, 0, 0, 0.01f},
    {"run", 1, 0.8f, 0, 0.23f, 0.1f},
    {"balance", 2, 1.2f, 0, 0.06f, 0.2f},
    {"dance", 3, 1.6f, 0, 0.46f, 0.2f},
};

TEST(MemberMotionTest, EveryMotionLoopsKeepsItsFeetAndMoves) {
  for (const auto& c : kMotions) {
    SCOPED_TRACE(c.name);
    // The third value is the amplitude and the fourth the height of the feet, which the motion has
    // to leave in place sideways.
    MemberMotion m{c.animLen, c.motion, 1, -1};  // a capsule: feet at y = -1
    EXPECT_LT(MaxDifference(m.At(0), m.At(1)), 1e-4f) << "the cycle joins up";
    float lowest = 1e9f, highest = -1e9f, moved = 0;
    // Phases run from 0 to 1 in steps of 1/64 with both ends included, which gives 65 samples.
    for (int i = 0; i <= 64; ++i) {
      Matrix4x4 t = m.At(static_cast<float>(i) / 64);
      Vector3 feet = t.MultiplyPoint3x4({0, -1, 0});
      EXPECT_NEAR(feet.x, 0, 1e-4f);
      EXPECT_NEAR(feet.z, 0, 1e-4f);
      // The feet rest at y = -1, so adding 1 turns the height into a lift: feet at -0.8 are 0.2
      // above the ground.
      lowest = std::min(lowest, feet.y + 1);
      highest = std::max(highest, feet.y + 1);
      // The top of the capsule is at y = 1. The largest shift over the cycle counts, because a
      // motion may pass through the rest pose at some phases.
      moved = std::max(moved, (t.MultiplyPoint3x4({0, 1, 0}) - Vector3{0, 1, 0}).magnitude());
    }
    EXPECT_GE(lowest, c.minLift - 1e-4f) << "feet never go below the ground";
    EXPECT_LE(highest, c.maxLift) << "and not higher than the motion's hop";
    EXPECT_GT(moved, c.minMove) << "the head moves";
    MemberMotion still{c.animLen, c.motion, 0, -1};
    EXPECT_LT(MaxDifference(still.At(0.37f), Matrix4x4::identity()), 1e-5f) << "amplitude 0 stands still";
  }
}

TEST(MemberMotionTest, LongerCyclesHoldMoreSteps) {
  // A 0.8 s run is two steps: its half-way pose repeats the start.
  MemberMotion two{0.8f, 1, 1, 0};
  // At 0.8 s the phases 0 and 0.5 are one whole step apart, so the poses match. At 0.4 s the cycle
  // is a single step, and its quarter points must differ.
  EXPECT_LT(MaxDifference(two.At(0), two.At(0.5f)), 1e-4f);
  MemberMotion one{0.4f, 1, 1, 0};
  EXPECT_GT(MaxDifference(one.At(0.25f), one.At(0.75f)), 0.01f) << "one step swings one way, then the other";
}

class MemberDrawTest : public tolvan::test::RenderTest {};

TEST_F(MemberDrawTest, TheDrawListMovesMembersByTheirProgress) {
  MakeCamera();
  auto member = std::make_shared<Material>("member");
  member->SetFloat("_AnimLen", 0.8f);
  member->SetFloat("_Motion", 3);
  // Both capsules share position, mesh and material, so their progress is the only thing that can
  // set their matrices apart.
  MeshRenderer* a = MakeBox({0, 0, 0}, member, PrimitiveType::Capsule);
  MeshRenderer* b = MakeBox({0, 0, 0}, member, PrimitiveType::Capsule);
  MaterialPropertyBlock pa, pb;
  pa.SetFloat("_Progress", 0.0f);
  pb.SetFloat("_Progress", 0.15f);
  a->SetPropertyBlock(pa);
  b->SetPropertyBlock(pb);
  DrawList list;
  list.Build();
  ASSERT_EQ(list.stats().batches, 1) << "still one batch";
  ASSERT_EQ(list.instances().size(), 2u);
  // These refer into the list's own instances, so they are read before the list is built again
  // below.
  const Matrix4x4& ma = list.instances()[0].model;
  const Matrix4x4& mb = list.instances()[1].model;
  EXPECT_GT(MaxDifference(ma, mb), 0.05f) << "members at different points of the dance stand differently";
  MemberMotion dance{0.8f, 3, 1, -1};
  // The phase is taken from the instance itself, so the check holds however the list derives it
  // from the progress.
  float p0 = list.instances()[0].params.x;
  EXPECT_LT(MaxDifference(ma, dance.At(p0)), 1e-4f) << "the object sits at the origin, so the motion is the matrix";

  // A plain lit material never moves.
  auto plain = std::make_shared<Material>();
  // This renderer gets the same 0.15 progress as the second dancer, so the material alone must
  // decide that it stays still.
  MeshRenderer* c = MakeBox({0, 0, 0}, plain, PrimitiveType::Capsule);
  c->SetPropertyBlock(pb);
  list.Build();
  for (const DrawBatch& batch : list.batches()) {
    // The batch is found by its material, so the test does not depend on the order of batches.
    if (batch.material == plain.get()) {
      EXPECT_LT(MaxDifference(list.instances()[batch.firstInstance].model, Matrix4x4::identity()), 1e-6f);
    }
  }
}

}  // namespace
