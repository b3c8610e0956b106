// Transform placement, parenting and lookups.

#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class TransformTest : public tolvan::test::WorldTest {};

void ExpectVectorNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TransformTest, WorldPlacementComposesParentRotationAndScale) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({0, 0, 1});
  // +90 about y turns forward (+z) into +x.
  ExpectVectorNear(child->transform()->position(), {12, 0, 0});
  ExpectVectorNear(child->transform()->forward(), {1, 0, 0});
  ExpectVectorNear(child->transform()->lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, SetParentKeepsOrDropsWorldPlacement) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetLocalPosition({5, 1, 0});
  struct Case {
    bool stays;
    Vector3 expectedWorld;
  } cases[] = {{true, {1, 2, 3}}, {false, {6, 3, 3}}};
  for (const auto& c : cases) {
    GameObject* child = GameObject::Create("c");
    child->transform()->SetLocalPosition({1, 2, 3});
    child->transform()->SetParent(parent->transform(), c.stays);
    ExpectVectorNear(child->transform()->position(), c.expectedWorld);
  }
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{16.4f, 340, 0}, {27.6f, 346.86f, 0}, {0, 40, 0}, {10, 20, 30}, {350, 0, 0}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(back)), 0.01f) << e.x << "," << e.y << "," << e.z;
    ExpectVectorNear(back, e, 0.01f);
  }
}

TEST_F(TransformTest, FindWalksSlashPathsIncludingInactiveAndIgnoresEmptySegments) {
  GameObject* root = GameObject::Create("root");
  GameObject* top = GameObject::Create("Top");
  GameObject* btn = GameObject::Create("LookBtn");
  top->transform()->SetParent(root->transform(), false);
  btn->transform()->SetParent(top->transform(), false);
  top->SetActive(false);
  EXPECT_EQ(root->transform()->Find("Top/LookBtn"), btn->transform());
  EXPECT_EQ(root->transform()->Find("Top/LookBtn/"), btn->transform());
  EXPECT_EQ(root->transform()->Find("Top/Missing"), nullptr);
  EXPECT_EQ(root->transform()->Find("LookBtn"), nullptr) << "only direct children per segment";
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform()->SetParent(root->transform(), false);
  b->transform()->SetParent(root->transform(), false);
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 0);
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(root->transform()->GetChild(0), b->transform());
  EXPECT_EQ(root->transform()->GetChild(1), a->transform());
}

TEST_F(TransformTest, ParentingUnderInactiveObjectDeactivatesInHierarchy) {
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  GameObject* c = GameObject::Create("c");
  c->transform()->SetParent(hidden->transform(), false);
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform()->SetParent(nullptr, false);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(TransformTest, MoveTowardsReachesTargetExactly) {
  Vector3 p{0, 0, 0}, target{0.3f, 0.1f, 0.7f};
  for (int i = 0; i < 100 && !(p == target); ++i) p = Vector3::MoveTowards(p, target, 0.05f);
  EXPECT_TRUE(p == target);
}

TEST_F(TransformTest, WorldToLocalFollowsEveryChangeAboveIt) {
  GameObject* root = GameObject::Create("root");
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetParent(root->transform(), false);
  GameObject* child = GameObject::Create("c");
  child->transform()->SetParent(parent->transform(), false);
  // Each change above the child must show in the next world-space placement,
  // however recently the inverse was asked for.
  struct Change {
    const char* what;
    void (*apply)(Transform* root, Transform* parent);
  } changes[] = {
      {"parent moved", [](Transform*, Transform* p) { p->SetLocalPosition({3, 0, 0}); }},
      {"parent turned", [](Transform*, Transform* p) { p->SetLocalEulerAngles({0, 90, 0}); }},
      {"parent scaled", [](Transform*, Transform* p) { p->SetLocalScale({2, 2, 2}); }},
      {"grandparent moved", [](Transform* r, Transform*) { r->SetLocalPosition({0, 5, 0}); }},
      {"taken out from under the root", [](Transform*, Transform* p) { p->SetParent(nullptr, false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    child->transform()->SetPosition({1, 2, 3});  // reads the parent's inverse
    c.apply(root->transform(), parent->transform());
    child->transform()->SetPosition({1, 2, 3});
    ExpectVectorNear(child->transform()->position(), {1, 2, 3});
  }
}
