// The following camera: following with a pull-back, the finish swing and
// lift, and the museum's drag-to-pan camera.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/Time.h"
#include "tests/units/UnitsTestScene.h"
#include "units/CameraMuseumControl.h"

using namespace engine;

namespace {

// Loads a level with its squad, then moves the squad or switches the camera's state, runs
// simulated time and compares the camera with positions worked out from the offset, the target and
// the pull-back. Two states end by themselves: Rotate_1 passes into EndFlow after one second and
// Rotate_2 into Up after half a second, so the tests look just before and just after those
// moments. The museum camera shares none of this and is tested in a plain world with scheduled
// pointer events.
class CameraFlowTest : public tolvan::test::UnitsScene {
 protected:
  // The base scene has to come first: it loads the tables and creates the tagged main camera
  // before the squad is made.
  void SetUp() override {
    UnitsScene::SetUp();
    player = MakeSquad();
    flow = player->m_cameraFlow.get();
    ASSERT_NE(flow, nullptr);
  }
  Vector3 CameraPos() const { return cameraObject->transform()->position(); }
  // Euler angles may come back as 0 to 360; DeltaAngle turns 351 into -9, so a look upwards has a
  // negative pitch.
  float Pitch() const { return math::DeltaAngle(0, cameraObject->transform()->eulerAngles().x); }
  Player* player = nullptr;
  CameraFlow* flow = nullptr;
};

}  // namespace

TEST_F(CameraFlowTest, TheMainCameraGetsItsFollowerAndTheOverlayItsView) {
  EXPECT_EQ(flow->gameObject(), cameraObject);
  EXPECT_EQ(flow->Camera(), camera);
  EXPECT_EQ(flow->OtherCamera(), otherCamera);
  // The scene gave the overlay camera a view of 30, so equality shows that the main camera's value
  // was copied over it.
  EXPECT_EQ(otherCamera->fieldOfView, camera->fieldOfView);
  EXPECT_EQ(flow->target(), player);
  EXPECT_EQ(flow->flowState(), FlowState::Flow);
  EXPECT_EQ(flow->offset(), CameraPos() - player->transform()->position());
  // A second level keeps the one follower.
  MakeSquad();
  std::vector<CameraFlow*> followers;
  cameraObject->GetComponents(followers);
  EXPECT_EQ(followers.size(), 1u);
}

TEST_F(CameraFlowTest, FollowsTwoThirdsOfTheSquadsSidewaysMotion) {
  // Copied before the move, to show at the end that following never rewrites the offset itself.
  Vector3 offset = flow->offset();
  player->transform()->SetPosition(player->transform()->position() + Vector3{1, 0, 0});
  // The camera eases towards its goal, so it gets time to settle before positions are compared.
  RunSeconds(2);
  Vector3 target = player->transform()->position();
  // Only x is damped; height and distance follow the squad in full. A step of 1 to the side moves
  // the camera by 0.66.
  Vector3 expected = Vector3{offset.x + 0.66f * target.x, offset.y + target.y, offset.z + target.z} + flow->m_distanceOffest;
  EXPECT_NEAR((CameraPos() - expected).magnitude(), 0.0f, 1e-3f);
  EXPECT_NEAR(CameraPos().x - offset.x - flow->m_distanceOffest.x, 0.66f, 1e-3f);
  EXPECT_EQ(flow->offset(), offset);
}

TEST_F(CameraFlowTest, BacksOffWithTheSquadAndAModeChangeClearsIt) {
  player->ChangeTeam(9);  // 10 members: 10 units back along the viewing offset
  RunSeconds(3);
  Vector3 t = player->transform()->position();
  Vector3 bare = flow->offset() + Vector3{0.66f * t.x, t.y, t.z};
  EXPECT_NEAR((CameraPos() - (bare + flow->Dir() * 10)).magnitude(), 0.0f, 1e-2f);
  // Setting the state it is already in still counts as a mode change and clears the pull-back at
  // once; the camera itself then eases back.
  flow->SetFlowState(FlowState::Flow);
  EXPECT_EQ(flow->m_distanceOffest, Vector3::zero());
  RunSeconds(3);
  // The squad still has its 10 members, so the pull-back is not worked out again from the head
  // count while it stands still.
  EXPECT_NEAR((CameraPos() - bare).magnitude(), 0.0f, 1e-2f);
}

TEST_F(CameraFlowTest, TheSwingTakesOneSecondAndEndsLookingDownAtNineDegrees) {
  player->NextEndPos({4, 3, 9});
  // Only the sideways and height parts are kept; the z of 9 is dropped.
  EXPECT_EQ(flow->cameraOffest(), (Vector3{4, 3, 0}));
  Vector3 target = player->transform()->position();
  flow->SetFlowState(FlowState::Rotate_1);
  RunSeconds(0.5);
  EXPECT_EQ(flow->flowState(), FlowState::Rotate_1);
  // 1.05 s in all, just past the one second swing.
  RunSeconds(0.55);
  EXPECT_EQ(flow->flowState(), FlowState::EndFlow);
  EXPECT_NEAR(Pitch(), -9.0f, 0.05f);
  // It ended at the swing's end point, looking back at the squad from its side.
  Vector3 end{4, target.y + 3, target.z + 6};
  // The offset is relative to the squad, so adding the target gives the camera's end point: 4 to
  // the side, 3 up and 6 along z.
  EXPECT_NEAR((flow->offset() + target - end).magnitude(), 0.0f, 0.05f);
  float yaw = math::DeltaAngle(0, cameraObject->transform()->eulerAngles().y);
  // atan2(6, 4) is 56.3 degrees, so the yaw is about -33.7.
  EXPECT_NEAR(yaw, std::atan2(6.0f, 4.0f) * kRad2Deg - 90.0f, 0.5f);
}

TEST_F(CameraFlowTest, TheLiftEndsAfterHalfASecondDriftingUp) {
  Vector3 target = player->transform()->position();
  // Gives the direction of the stairs, which the drift after the lift follows; it has to be set
  // before the lift ends.
  player->EndStep(Vector3{0, 60, 90}.normalized());
  flow->SetFlowState(FlowState::Rotate_2);
  RunSeconds(0.45);
  EXPECT_EQ(flow->flowState(), FlowState::Rotate_2);
  RunSeconds(0.1);
  EXPECT_EQ(flow->flowState(), FlowState::Up);
  EXPECT_NEAR(otherCamera->fieldOfView, 45.0f, 1e-3f);
  Vector3 euler = cameraObject->transform()->eulerAngles();
  EXPECT_NEAR(math::DeltaAngle(0, euler.x), 16.4f, 0.05f);
  EXPECT_NEAR(math::DeltaAngle(0, euler.y), -20.0f, 0.05f);
  // It reached the lifted point and has drifted a few frames along the stairs since.
  Vector3 lifted = Vector3{0, target.y, target.z} + Vector3{7.5f, 10.5f, -15.5f};
  Vector3 dir = Vector3{0, 60, 90}.normalized();
  // Splits the way from the lifted point into a part along the stairs and a rest, which must be
  // zero: the exact frame the lift ended on then does not matter.
  float along = Vector3::Dot(CameraPos() - lifted, dir);
  EXPECT_NEAR((CameraPos() - (lifted + dir * along)).magnitude(), 0.0f, 1e-3f);
  EXPECT_GE(along, 0.0f);
  // About 0.05 s, three frames, have passed since the lift ended; five frames at the squad's speed
  // leave room for rounding.
  EXPECT_LE(along, 5 * player->Data()->Speed / 60.0f);
  Vector3 before = CameraPos();
  RunSeconds(1);
  Vector3 drift = CameraPos() - before;
  // Over one second the distance equals the speed, so the camera climbs as fast as the squad's
  // data says.
  EXPECT_NEAR(drift.magnitude(), player->Data()->Speed, 0.05f);
  EXPECT_NEAR(Vector3::Dot(drift.normalized(), Vector3{0, 60, 90}.normalized()), 1.0f, 1e-4f);
}

TEST_F(CameraFlowTest, WithoutAnOverlayCameraTheLiftStillEndsInTheDrift) {
  // Removed first, so that the new follower finds no overlay camera when it looks for one.
  DestroyImmediate(otherCamera->gameObject());
  GameObject* bare = GameObject::Create("Bare Camera");
  bare->transform()->SetPosition(kCameraStart);
  auto* follower = bare->AddComponent<CameraFlow>();
  EXPECT_EQ(follower->OtherCamera(), nullptr);
  follower->ResetOtherCameraField();  // nothing to copy to
  follower->SetFlowTarget(player);
  follower->SetFlowState(FlowState::Rotate_2);
  RunSeconds(0.55);
  EXPECT_EQ(follower->flowState(), FlowState::Up);
}

TEST_F(CameraFlowTest, WithoutATargetTheCameraStaysPutInEveryMode) {
  const FlowState modes[] = {FlowState::Flow, FlowState::Rotate_1, FlowState::Rotate_2, FlowState::EndFlow,
                             FlowState::Up};
  flow->SetFlowTarget(nullptr);
  for (FlowState mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    // A direction that is not zero, so a drift that ran without a target would move the camera and
    // be noticed.
    flow->m_cameraDir = {0, 1, 1};
    flow->SetFlowState(mode);
    Vector3 at = CameraPos();
    Quaternion rot = cameraObject->transform()->rotation();
    // Longer than both the one second swing and the half second lift, so their ends are covered
    // too.
    RunSeconds(1.2);
    EXPECT_EQ(CameraPos(), at);
    EXPECT_EQ(cameraObject->transform()->rotation(), rot);
  }
}

namespace {
// Uses the plain world, since the museum camera needs neither a level nor a squad.
class MuseumCameraTest : public tolvan::test::WorldTest {};
}  // namespace

TEST_F(MuseumCameraTest, DraggingPansInsideTheLimitsAtItsHeight) {
  GameObject* go = GameObject::Create("MuseumCamera");
  go->transform()->SetPosition({0, 10, 0});
  // Tilted by 60 degrees, so a pan along the camera's own up axis would change its height; the
  // height check below would catch that.
  go->transform()->SetEulerAngles({60, 0, 0});
  {
    // Holds back the waking of the new components until AwakenTree, so the control starts with its
    // height and limits already set.
    World::BuildScope scope;
    go->AddComponent<Camera>();
    auto* control = go->AddComponent<CameraMuseumControl>();
    control->Height = 10;
    control->MaxLeft = -5;
    control->MaxRight = 5;
    control->MaxDown = -3;
    control->MaxTop = 8;
  }
  World::Get().AwakenTree(go);
  // Long drags in every direction, with the finger held for a while.
  const Vector2 drags[] = {{1000, 0}, {-1000, 0}, {0, 1500}, {0, -1500}, {900, 1400}};
  for (Vector2 d : drags) {
    // Pointer events are booked by frame number, starting with the next frame to run: down at f,
    // 30 even moves, up at f + 31.
    long f = Time::frameCount() + 1;
    PointerDown(540, 960, f);
    for (int i = 1; i <= 30; ++i) PointerMove(540 + d.x * i / 30, 960 + d.y * i / 30, f + i);
    PointerUp(540 + d.x, 960 + d.y, f + 31);
    // 32 frames for the drag and 88 more for any motion after the release. The limits are checked
    // after each frame, not only at the end.
    for (int i = 0; i < 120; ++i) {
      RunFrames(1);
      Vector3 p = go->transform()->position();
      ASSERT_GE(p.x, -5.0f - 1e-4f);
      ASSERT_LE(p.x, 5.0f + 1e-4f);
      ASSERT_GE(p.z, -3.0f - 1e-4f);
      ASSERT_LE(p.z, 8.0f + 1e-4f);
      ASSERT_NEAR(p.y, 10.0f, 1e-4f);
    }
  }
  // The last drag, to the right and up, moved the view the other way to the corner.
  EXPECT_NEAR(go->transform()->position().x, -5.0f, 0.01f);
  EXPECT_NEAR(go->transform()->position().z, -3.0f, 0.01f);
}
