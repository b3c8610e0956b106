// The object pool of template copies.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "engine/log/Debug.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Checks how the pool hands out, takes back and prepares copies of a template. The fixture writes
// a small template with one child to a temporary asset folder, and its path is also the key under
// which idle copies are counted. A copy leaves through Get, active and at the scene root when new,
// and returns through Recycle, inactive and parented under the pool.
class PoolTest : public tolvan::test::WorldTest {
 protected:
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    dir = tolvan::test::MakeTempDir("assets");
    std::filesystem::create_directories(dir / "Effect");
    std::ofstream(dir / "Effect" / "spark.json") << R"({"name": "spark", "children": [{"name": "glow"}]})";
    return {dir};
  }
  void TearDown() override {
    WorldTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  const std::string path = AssetPathUtil::GetEffectPath("spark");
};
}  // namespace

TEST_F(PoolTest, ReusesRecycledCopiesOldestFirst) {
  Pool* pool = Pool::Instance();
  GameObject* a = pool->Get(path);
  GameObject* b = pool->Get(path);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b) << "two gets without recycling make two copies";
  EXPECT_EQ(a->transform()->parent(), nullptr) << "a new copy sits at the scene root";
  // b goes back before a, so the idle queue is b, a and the next two gets return them in that
  // order. A last-in-first-out pool would return a first.
  pool->Recycle(b);
  pool->Recycle(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform()->parent(), pool->transform());
  EXPECT_EQ(pool->Get(path), b);
  EXPECT_EQ(pool->Get(path), a);
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolTest, CopyRecycledWhileInactiveIsActivatedByTheNextGet) {
  Pool* pool = Pool::Instance();
  GameObject* a = pool->Get(path);
  a->SetActive(false);
  pool->Recycle(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_TRUE(pool->Get(path)->activeSelf());
}

TEST_F(PoolTest, ForeignObjectIsRefusedWithAnError) {
  Pool* pool = Pool::Instance();
  GameObject* stranger = GameObject::Create("stranger");
  GameObject* parent = GameObject::Create("parent");
  // The parent is there to show that a refused object is left alone: a Recycle that went ahead
  // would move it under the pool.
  stranger->transform()->SetParent(parent->transform(), false);
  LogCapture log;
  pool->Recycle(stranger);
  EXPECT_TRUE(log.Contains(" 对象池没有这个对象 stranger (GameObject)"));
  EXPECT_EQ(stranger->transform()->parent(), parent->transform());
  EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(PoolTest, RecyclingTwiceDoesNotHandTheSameCopyOutTwice) {
  Pool* pool = Pool::Instance();
  GameObject* a = pool->Get(path);
  pool->Recycle(a);
  pool->Recycle(a);
  EXPECT_EQ(pool->IdleCount(path), 1u);
  EXPECT_EQ(pool->Get(path), a);
  // The first Get emptied the queue, so this one has to make a new copy. Had the second Recycle
  // queued a again, it would come back here.
  EXPECT_NE(pool->Get(path), a);
}

TEST_F(PoolTest, MissingTemplateGivesNullAndAnError) {
  LogCapture log;
  EXPECT_EQ(Pool::Instance()->Get("Effect/none"), nullptr);
  EXPECT_TRUE(log.Contains("Effect/none"));
}

TEST_F(PoolTest, PrewarmBuildsIdleCopiesThatLaterGetsHandOut) {
  Pool* pool = Pool::Instance();
  // Never recycled in this test, so it must neither count as idle nor be handed out again.
  GameObject* out = pool->Get(path);
  GameObject* back = pool->Get(path);
  pool->Recycle(back);
  // The number is a target for idle copies, not an amount to add: with one already idle, asking
  // for 3 builds 2.
  ASSERT_TRUE(pool->Prewarm(path, 3));
  EXPECT_EQ(pool->IdleCount(path), 3u) << "the one recycled and two new";
  EXPECT_TRUE(pool->Prewarm(path, 2));
  EXPECT_EQ(pool->IdleCount(path), 3u) << "enough idle: nothing more";
  std::set<GameObject*> handed;
  for (int i = 0; i < 3; ++i) {
    GameObject* go = pool->Get(path);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_NE(go, out) << "the copy still out is not among them";
    handed.insert(go);
  }
  EXPECT_EQ(handed.size(), 3u);
  EXPECT_EQ(pool->IdleCount(path), 0u);
  // Recycle refuses objects the pool does not know, so a count back at 3 shows that prewarmed
  // copies were registered like those made by Get.
  for (GameObject* go : handed) pool->Recycle(go);
  EXPECT_EQ(pool->IdleCount(path), 3u) << "prewarmed copies are the pool's own";
  LogCapture log;
  EXPECT_FALSE(pool->Prewarm("Effect/none", 1));
  EXPECT_TRUE(log.Contains("Effect/none"));
}
