#pragma once
// Fixture for tests that build and play levels: the project's assets and
// tables, a save record, a main camera, the sound groups; the shared gate
// lock starts open.

#include <gtest/gtest.h>

#include <string>

#include "core/User.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "game/LevelTools/LevelSession.h"
#include "game/Parts/PartAdditionProp.h"
#include "tests/support/TestWorld.h"
#include "units/Player.h"

namespace tolvan::test {

class LevelTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    PartAdditionProp::GapTime = -1.0e9f;
    std::string error;
    ASSERT_TRUE(LevelSession::Prepare(&error)) << error;
  }

  GameLevelMgr* mgr() { return GameLevelMgr::Instance(); }
  Player* squad() { return GameLevelMgr::Instance()->Own.get(); }
  GameData& save() { return User::Instance()->Data(); }
};

}  // namespace tolvan::test
