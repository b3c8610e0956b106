#pragma once
// A small scene for the squad: the main camera (with its overlay camera
// "Other"), the game flow object that owns the message bus, a long flat
// floor, and levels built by level assembly from the small tables and level
// file in tests/units/data (an empty track of each level type), which also
// prepares the squad as it does before every level.

#include <gtest/gtest.h>

#include <vector>

#include "core/Pool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "tests/support/TestWorld.h"
#include "units/CameraFlow.h"
#include "units/Player.h"

namespace tolvan::test {

class UnitsScene : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::Physics::SetGravity({0, -35, 0});
    ASSERT_TRUE(TableDataMgr::Instance()->Init());
    User::Instance();
    SoundExtension::BatchCreateGroup(SoundMgr::Instance());

    cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition(kCameraStart);
    cameraObject->transform()->SetEulerAngles({35, 0, 0});
    camera = cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* other = engine::GameObject::Create("Other");
    other->transform()->SetParent(cameraObject->transform(), false);
    otherCamera = other->AddComponent<engine::Camera>();
    otherCamera->fieldOfView = 30;

    gameMain = GameMain::Instance();
    floor = engine::GameObject::Create("Floor");
    auto* box = floor->AddComponent<engine::BoxCollider>();
    box->center = {0, -0.5f, 150};
    box->size = {40, 1, 400};

    GameLevelMgr::Instance()->MaxEndGroup = 20;
    ListenToBus();
  }

  std::vector<std::filesystem::path> ExtraAssetDirs() override { return {SourceDir() / "tests/units/data"}; }

  void TearDown() override {
    for (auto& [id, handler] : handlers) gameMain->UnregisterMessage(id, handler);
    handlers.clear();
    WorldTest::TearDown();
  }

  // The level the next squad runs: level 1 is normal (type 1), 2 a diamond
  // level (type 2), 3 and 4 challenge levels (type 3).
  void SetLevel(int levelID) { m_levelID = levelID; }

  // Loads the level: a fresh squad record, the squad at the start with its
  // first members, in the selected skin.
  Player* MakeSquad(int skin = 1) {
    User::Instance()->Data().SkinSelectID = skin;
    GameLevelMgr* mgr = GameLevelMgr::Instance();
    EXPECT_TRUE(mgr->LoadLevel(m_levelID));
    levelRoot = mgr->LevelRoot();
    Player* player = mgr->Own.get();
    EXPECT_NE(player, nullptr);
    return player;
  }

  // Members' local heights, bottom first.
  static std::vector<float> LocalHeights(const Player* p) {
    std::vector<float> out;
    for (int i = 0; i < p->MonsterCount(); ++i) out.push_back(p->MonsterAt(i)->transform()->localPosition().y);
    return out;
  }

  struct ResultMessage {
    bool win;
    int value;
    int nipple;
  };
  std::vector<ResultMessage> results;
  std::vector<int> money;

  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  engine::Camera* otherCamera = nullptr;
  GameMain* gameMain = nullptr;
  engine::GameObject* floor = nullptr;
  engine::GameObject* levelRoot = nullptr;
  static constexpr engine::Vector3 kCameraStart{0, 12, -14};

 protected:
  int m_levelID = 1;

 private:
  void ListenToBus() {
    auto onResult = GameMain::MakeHandler([this](EventMsgArgs* a) {
      auto* r = static_cast<EventMsgArgs_Result*>(a);
      results.push_back({r->Win, r->Value, r->Nipple});
    });
    auto onMoney = GameMain::MakeHandler([this](EventMsgArgs* a) { money.push_back(static_cast<EventMsgArgs_Money*>(a)->Value); });
    gameMain->RegisterMessage(EventMsgID::Result, onResult);
    gameMain->RegisterMessage(EventMsgID::Money, onMoney);
    handlers = {{EventMsgID::Result, onResult}, {EventMsgID::Money, onMoney}};
  }
  std::vector<std::pair<EventMsgID, GameMain::MessageHandler>> handlers;
};

}  // namespace tolvan::test
