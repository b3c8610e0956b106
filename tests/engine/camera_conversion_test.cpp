// Cameras: world <-> screen conversions (perspective and orthographic),
// rays through screen points, child cameras, and the main camera.

#include <gtest/gtest.h>

#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class CameraConversionTest : public tolvan::test::WorldTest {
 protected:
  Camera* MakeCamera(Vector3 pos, Vector3 euler, float fov = 60, bool ortho = false) {
    GameObject* go = GameObject::Create("Camera");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = fov;
    cam->orthographic = ortho;
    return cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraConversionTest, WorldToScreenAndBackRoundTrips) {
  Camera* persp = MakeCamera({3, 5, -10}, {20, -15, 0}, 50);
  Camera* ortho = MakeCamera({0, 4, -8}, {10, 30, 0}, 60, true);
  ortho->orthographicSize = 6;
  const Vector3 points[] = {{0, 0, 0}, {2, 1, 5}, {-4, 3, 20}, {1.5f, -2, 2}};
  for (Camera* cam : {persp, ortho}) {
    for (Vector3 p : points) {
      SCOPED_TRACE(std::string(cam->orthographic ? "orthographic " : "perspective ") + std::to_string(p.z));
      Vector3 s = cam->WorldToScreenPoint(p);
      // The screen point's z is the distance in front of the camera.
      float depth = Vector3::Dot(p - cam->transform()->position(), cam->transform()->forward());
      EXPECT_NEAR(s.z, depth, 1e-3f);
      ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
    }
  }
}

TEST_F(CameraConversionTest, KnownProjections) {
  // 90 degrees of vertical view from the origin, looking down +z.
  Camera* cam = MakeCamera({}, {}, 90);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 7}), {540, 960, 7}, 1e-3f);
  ExpectNear(cam->WorldToScreenPoint({0, 1, 1}), {540, 1920, 1}, 1e-2f);  // top edge
  float aspect = 1080.0f / 1920.0f;
  ExpectNear(cam->WorldToScreenPoint({-aspect, 0, 1}), {0, 960, 1}, 1e-2f);  // left edge
  // Orthographic: half the view height is orthographicSize, at any depth.
  cam->orthographic = true;
  cam->orthographicSize = 5;
  ExpectNear(cam->WorldToScreenPoint({0, -5, 30}), {540, 0, 30}, 1e-2f);
}

TEST_F(CameraConversionTest, RayThroughAScreenPointHitsWhatProjectsThere) {
  Camera* cam = MakeCamera({0, 20, -5}, {60, 0, 0}, 40);
  Plane ground(Vector3::up(), Vector3::zero());
  for (Vector3 screen : {Vector3{540, 960, 0}, Vector3{100, 300, 0}, Vector3{1000, 1500, 0}}) {
    Ray ray = cam->ScreenPointToRay(screen);
    float enter;
    ASSERT_TRUE(ground.Raycast(ray, enter));
    Vector3 hit = ray.GetPoint(enter);
    EXPECT_NEAR(hit.y, 0.0f, 1e-3f);
    Vector3 back = cam->WorldToScreenPoint(hit);
    EXPECT_NEAR(back.x, screen.x, 0.05f);
    EXPECT_NEAR(back.y, screen.y, 0.05f);
  }
  // Looking up, the ground is behind the ray.
  cam->transform()->SetEulerAngles({-30, 0, 0});
  float enter;
  EXPECT_FALSE(ground.Raycast(cam->ScreenPointToRay({540, 960, 0}), enter));
}

TEST_F(CameraConversionTest, ChildCameraSeesWhatItsParentSees) {
  Camera* main = MakeCamera({0, 10, -15}, {25, 0, 0});
  main->gameObject()->SetTag("MainCamera");
  Camera* other = MakeCamera({}, {});
  other->gameObject()->name = "Other";
  other->transform()->SetParent(main->transform(), false);
  main->transform()->SetPosition({2, 12, -20});
  main->transform()->SetEulerAngles({30, -10, 0});
  Vector3 p{1, 0, 5};
  ExpectNear(other->WorldToScreenPoint(p), main->WorldToScreenPoint(p), 1e-2f);
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace

TEST_F(CameraConversionTest, ProjectionsFollowTheCameraAsItMoves) {
  Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
  const Vector3 p{0, 0, 0};
  Vector3 before = cam->WorldToScreenPoint(p);
  cam->transform()->SetPosition({2, 0, -10});  // the point now lies to its left
  Vector3 after = cam->WorldToScreenPoint(p);
  EXPECT_LT(after.x, before.x);
  cam->transform()->SetEulerAngles({0, 90, 0});  // and now behind its right side
  EXPECT_NEAR(cam->WorldToScreenPoint(p).z, -2, 1e-4f);
}

