// Transform placement, parenting and lookups.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/object/GameObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Checks how local placements combine into world placements, and how parenting, lookup, sibling
// order and activity behave in the hierarchy. The tests build small chains of objects, change one
// link and read the result at the bottom. The last two aim at results kept between reads: they
// first read or place an object so that its matrices are worked out, then change something above
// it and require the next read to reflect the change. One compares positions within a tolerance,
// the other compares whole matrices with a freshly built chain bit for bit.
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
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and
  // shifts by 10 to (12, 0, 0).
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
    // The second argument of SetParent. With true the world position stays (1, 2, 3) and the local
    // one has to become (-4, 1, 3). With false the local position stays, and the parent's (5, 1,
    // 0) is added to give (6, 3, 3).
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
  // The angles lie in [0, 360), the range in which they are expected back: a pitch of 350 must
  // return as 350, not as -10.
  const Vector3 cases[] = {{16.4f, 340, 0}, {27.6f, 346.86f, 0}, {0, 40, 0}, {10, 20, 30}, {350, 0, 0}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    // Different angle triples can describe one rotation, so this checks the rotation itself, and
    // the comparison after it makes the stricter demand that the same angles come back.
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
  // a leaves index 0 and b slides down into it, so the order becomes b, a.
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
  // c's own active flag was never cleared; it was inactive only through its parent, so leaving
  // that parent is enough to make it active again.
  c->transform()->SetParent(nullptr, false);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(TransformTest, MoveTowardsReachesTargetExactly) {
  Vector3 p{0, 0, 0}, target{0.3f, 0.1f, 0.7f};
  // The distance is about 0.768, so at 0.05 a step the sixteenth step is a short one that must
  // land on the target without overshooting. The limit of 100 ends the loop if it never does.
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
    // The changes are applied in table order to the same objects and add up: when the parent is
    // taken out, it is still moved, turned and scaled.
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
    // Needs the inverse as it is after the change. With the parent moved to x = 3 the local
    // position must become (-2, 2, 3); a stale inverse would store (1, 2, 3) and put the child at
    // (4, 2, 3).
    child->transform()->SetPosition({1, 2, 3});
    ExpectVectorNear(child->transform()->position(), {1, 2, 3});
  }
}

namespace {
// Every entry of the world matrix and the world rotation, bit for bit.
void ExpectSameWorld(const Transform* a, const Transform* b) {
  // Compared as bytes because == treats -0 and +0 as equal, and the sign of a zero is part of what
  // is checked here.
  EXPECT_EQ(0, std::memcmp(a->localToWorldMatrix().m, b->localToWorldMatrix().m, sizeof(Matrix4x4::m)));
  const Quaternion ra = a->rotation(), rb = b->rotation();
  EXPECT_EQ(0, std::memcmp(&ra, &rb, sizeof ra));
}
}  // namespace

// A transform that only moved keeps the turning part of its world matrix and
// works out its translation alone; after any change anywhere above it, its
// world matrix is the one a fresh chain of the same local placements gets,
// bit for bit (signed zeros included: the product adds the parent's
// translation times zero to the turning part).
TEST_F(TransformTest, WorldMatricesKeptAcrossMovesEqualFreshOnesBitForBit) {
  GameObject* root = GameObject::Create("root");
  GameObject* squad = GameObject::Create("squad");
  squad->transform()->SetParent(root->transform(), false);
  GameObject* member = GameObject::Create("member");
  member->transform()->SetParent(squad->transform(), false);
  GameObject* pose = GameObject::Create("pose");
  pose->transform()->SetParent(member->transform(), false);
  member->transform()->SetLocalPosition({0.3f, 0, -0.7f});
  // Mirrored: -0 entries in the turning part, so that the parent's
  // translation times zero decides the sign of the world matrix's zeros.
  member->transform()->SetLocalScale({-1, 1, 1});
  pose->transform()->SetLocalEulerAngles({0, 180, 0});

  GameObject* other = GameObject::Create("elsewhere");
  // The order of the table matters, since each change starts from the state the earlier ones left:
  // "squad moved while turned", for example, needs the turn just before it.
  struct Change {
    const char* what;
    // A std::function, because these lambdas capture the objects above and so cannot be plain
    // function pointers.
    std::function<void()> apply;
  } changes[] = {
      {"squad moved", [&] { squad->transform()->SetLocalPosition({0.5f, 0, 2}); }},
      {"squad moved across x = 0", [&] { squad->transform()->SetLocalPosition({-0.5f, 0, 3}); }},
      {"squad at -0", [&] { squad->transform()->SetLocalPosition({-0.0f, -0.0f, 4}); }},
      {"squad moved below y = 0", [&] { squad->transform()->SetLocalPosition({0.5f, -1, 4.5f}); }},
      {"squad moved back above y = 0", [&] { squad->transform()->SetLocalPosition({0.5f, 1, 5}); }},
      {"member moved", [&] { member->transform()->SetLocalPosition({-0.3f, 1, 0.7f}); }},
      {"root moved below zero", [&] { root->transform()->SetLocalPosition({-2, -1, -5}); }},
      {"squad turned", [&] { squad->transform()->SetLocalEulerAngles({0, 30, 0}); }},
      {"squad moved while turned", [&] { squad->transform()->SetLocalPosition({1, 0, 6}); }},
      {"squad turned back", [&] { squad->transform()->SetLocalRotation(Quaternion::identity()); }},
      {"member scaled", [&] { member->transform()->SetLocalScale({-2, 1, 1}); }},
      {"squad moved below y = 0 again", [&] { squad->transform()->SetLocalPosition({0.5f, -2, 5.5f}); }},
      {"member's rotation negated (same matrix)",
       [&] { member->transform()->SetLocalRotation({-0.0f, -0.0f, -0.0f, -1}); }},
      {"member taken out and back",
       [&] {
         member->transform()->SetParent(other->transform(), false);
         (void)member->transform()->position();
         // The squad moves while the member hangs elsewhere, so this change cannot reach the
         // member through the hierarchy. Putting it back must by itself discard the matrix worked
         // out under the other parent.
         squad->transform()->SetLocalPosition({2, 0, 7});
         member->transform()->SetParent(squad->transform(), false);
       }},
      {"member made a root and back",
       [&] {
         // Reading pose in between makes it work out a matrix for the shorter chain, so the return
         // under squad has to reach the member's child too, not just the member.
         member->transform()->SetParent(nullptr, false);
         (void)pose->transform()->position();
         member->transform()->SetParent(squad->transform(), false);
       }},
      {"squad moved last", [&] { squad->transform()->SetLocalPosition({3, 0.25f, 8}); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    (void)pose->transform()->position();  // everything clean before the change
    c.apply();
    // A fresh chain: nothing kept from before.
    std::vector<GameObject*> fresh;
    Transform* above = nullptr;
    // Runs from the top down because each copy becomes the parent of the next; the first one gets
    // a null parent and stays a root.
    for (const GameObject* go : {root, squad, member, pose}) {
      const Transform* t = go->transform();
      GameObject* copy = GameObject::Create("fresh");
      copy->transform()->SetParent(above, false);
      copy->transform()->SetLocalPosition(t->localPosition());
      // The rotation is copied as a quaternion. Going through Euler angles could round it or lose
      // the signs of a negated one, and the bitwise comparison would then fail for no good reason.
      copy->transform()->SetLocalRotation(t->localRotation());
      copy->transform()->SetLocalScale(t->localScale());
      fresh.push_back(copy);
      above = copy->transform();
    }
    ASSERT_EQ(fresh.size(), 4u);
    // fresh follows the order of the loop, so index 0 is the copy of root, and squad, member and
    // pose are 1 to 3.
    ExpectSameWorld(squad->transform(), fresh[1]->transform());
    ExpectSameWorld(member->transform(), fresh[2]->transform());
    ExpectSameWorld(pose->transform(), fresh[3]->transform());
    for (GameObject* go : fresh) DestroyImmediate(go);
  }
}
