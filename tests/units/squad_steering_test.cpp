// Steering: the squad runs forward and follows the finger's sideways drag
// at 0.9 of its world displacement, leaning into drags.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/Time.h"
#include "tests/units/UnitsTestScene.h"

using namespace engine;

namespace {

// Drives a running squad with scripted pointer events and checks its speed, sideways velocity,
// lean and progress. Events are queued for a frame number and take effect when the scene runs that
// frame, so each one must be queued before the matching RunFrames or RunSeconds. The expected
// sideways movement is computed through the camera, from screen pixels to world units at the
// squad's depth.
class SquadSteeringTest : public tolvan::test::UnitsScene {
 protected:
  void SetUp() override {
    // The base scene has to exist before a squad can be made in it.
    UnitsScene::SetUp();
    player = MakeSquad();
    player->GameStart();
    RunFrames(3);  // standing on the floor
  }
  // The frame that the next RunFrames(1) will run; Next() + 1 is the one after it.
  long Next() const { return Time::frameCount() + 1; }
  // World x under a screen x at the squad's depth, as the squad sees it.
  float WorldX(float screenX) const {
    // The same pixel distance spans more world units further from the camera, so the squad's own
    // depth is needed.
    float depth = camera->WorldToScreenPoint(player->transform()->position()).z;
    return camera->ScreenToWorldPoint({screenX, 600, depth}).x;
  }
  // Euler angles may read 320 for a lean of -40; DeltaAngle brings them into a signed range around
  // 0.
  float Yaw() const { return math::DeltaAngle(0, player->transform()->localEulerAngles().y); }
  Player* player = nullptr;
};

}  // namespace

TEST_F(SquadSteeringTest, RunsForwardAtItsSpeedAndReportsProgress) {
  float z = player->transform()->position().z;
  RunSeconds(1);
  EXPECT_NEAR(player->transform()->position().z - z, PlayerDefine::Speed, 0.05f);
  // Progress is the share of the way from z = 2 to z = 200, so z = 101 would be 0.5.
  float expected = (player->transform()->position().z - 2) / (200 - 2);
  EXPECT_NEAR(player->Data()->MoveProgress, expected, 0.01f);
}

TEST_F(SquadSteeringTest, ThePressFrameMovesNothingAndLaterFramesFollowTheFinger) {
  PointerDown(540, 600, Next());
  RunFrames(1);
  EXPECT_EQ(player->moveVelocity().x, 0.0f);
  float x0 = player->transform()->position().x;
  PointerMove(640, 600, Next());
  RunFrames(1);
  float offset = (WorldX(640) - WorldX(540)) * PlayerDefine::MouseLR_Ratio;
  // Makes sure the drag is large enough that a squad standing still sideways would fail the next
  // two checks.
  EXPECT_GT(offset, 0.1f);
  EXPECT_NEAR(player->moveVelocity().x, offset / Time::deltaTime(), 0.5f);
  EXPECT_NEAR(player->transform()->position().x - x0, offset, 0.02f);
  // Holding still: only the small drift of the changing depth under the camera.
  float dragVelocity = player->moveVelocity().x;
  RunFrames(1);
  EXPECT_LT(std::fabs(player->moveVelocity().x), dragVelocity * 0.1f);
  // Dragging back, then letting go.
  PointerMove(440, 600, Next());
  RunFrames(1);
  EXPECT_LT(player->moveVelocity().x, 0.0f);
  PointerUp(440, 600, Next());
  // This move comes a frame after the release and must be ignored, although it is far from the
  // last point.
  PointerMove(900, 600, Next() + 1);
  RunFrames(2);
  EXPECT_EQ(player->moveVelocity().x, 0.0f);
}

TEST_F(SquadSteeringTest, LeansOnlyWhenTheFingerMovesMoreThanTwentyPixels) {
  struct Case {
    float dx;
    float yaw;
  };
  // The limit is strict: 20 pixels give no lean, 21 give the full 40 degrees, with the sign of the
  // drag.
  const Case cases[] = {{20, 0}, {21, 40}, {-21, -40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    PointerDown(540, 600, Next());
    PointerMove(540 + c.dx, 600, Next() + 1);
    RunFrames(1);
    RunSeconds(0.2);
    EXPECT_NEAR(Yaw(), c.yaw, 0.5f);
    RunSeconds(0.3);  // and back upright
    EXPECT_NEAR(Yaw(), 0.0f, 0.5f);
    // Releasing lets the next case begin with a press of its own.
    PointerUp(540 + c.dx, 600, Next());
    RunFrames(1);
  }
}

TEST_F(SquadSteeringTest, APausedSquadStandsStill) {
  player->Data()->IsPause = true;
  Vector3 at = player->transform()->position();
  RunSeconds(0.5);
  // Compared exactly, because a paused squad may not even drift.
  EXPECT_EQ(player->transform()->position(), at);
  player->Data()->IsPause = false;
  RunSeconds(0.5);
  EXPECT_GT(player->transform()->position().z, at.z + 3);
}

TEST_F(SquadSteeringTest, NoDragStartsDuringAJump) {
  player->SetJump(player->transform()->position() + Vector3{0, 2, 3}, 2);
  // Both events fall within the flight; the 160 pixel drag would otherwise steer. The last wait
  // shows that the press does not keep the jump from ending.
  PointerDown(540, 600, Next());
  PointerMove(700, 600, Next() + 1);
  RunFrames(2);
  EXPECT_EQ(player->moveVelocity().x, 0.0f);
  RunSeconds(0.5);
  EXPECT_FALSE(player->jumping());
}
