// The game flow controller owns the message bus.

#include <gtest/gtest.h>

#include "core/ReferencePool.h"
#include "engine/object/SceneManager.h"
#include "game/GameMain.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class GameMainBusTest : public tolvan::test::WorldTest {};
}  // namespace

// The send goes through gm itself, so the value can reach the handler only by way of the bus that
// gm passes messages to.
TEST_F(GameMainBusTest, GameMainForwardsToItsBus) {
  GameMain* gm = GameMain::Instance();
  int money = 0;
  // The cast is unchecked, so this handler must be registered only under the Money id.
  auto h = GameMain::MakeHandler([&](EventMsgArgs* a) { money = static_cast<EventMsgArgs_Money*>(a)->Value; });
  gm->RegisterMessage(EventMsgID::Money, h);
  gm->SendMessage(ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(120));
  EXPECT_EQ(money, 120);
  EXPECT_TRUE(gm->UnregisterMessage(EventMsgID::Money, h));
}

TEST_F(GameMainBusTest, StartSceneHoldsGameMainWithItsAdSetting) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  GameMain* gm = GameMain::Existing();
  // This stops the test before gm is dereferenced below.
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->Ad);
}
