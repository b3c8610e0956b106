#pragma once
// The world between two levels, for tests of the screens the main screen
// opens: tables, a save record with the first-run skins, a built level with
// its squad and the following camera (and its overlay camera "Other"), the
// screen root; plus taps on widgets and a record of the bus messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventMsg.h"
#include "core/User.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "game/LevelTools/LevelSession.h"
#include "tests/support/TestWorld.h"
#include "ui/UIRoot.h"
#include "units/CameraFlow.h"
#include "units/Player.h"

namespace tolvan::test {

class ScreenWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    std::string error;
    ASSERT_TRUE(LevelSession::Prepare(&error)) << error;
    GameData& data = save();
    // The first run's skins: six, only the first unlocked and worn.
    data.Skins.clear();
    for (int id = 1; id <= 6; ++id) data.Skins.push_back({id, id == 1});
    data.SkinSelectID = 1;
    User::Instance()->save();
    ASSERT_NE(UIRoot::Instance(), nullptr);
  }

  // Builds a normal level with its squad and camera follower, as the game
  // flow does before the main screen waits for the start tap.
  void LoadLevel(int levelID = 1) {
    LevelSession::ResetCamera();
    ASSERT_TRUE(GameLevelMgr::Instance()->LoadLevel(levelID));
    RunFrames(2);
    ASSERT_NE(squad(), nullptr);
  }

  GameData& save() { return User::Instance()->Data(); }
  // The record as it is stored, read back.
  GameData Stored() {
    GameData stored;
    engine::TryFromJsonText(engine::Prefs::GetString(User::Instance()->_key()), stored);
    return stored;
  }
  Player* squad() { return GameLevelMgr::Instance()->Own.get(); }
  engine::Camera* mainCamera() { return engine::Camera::main(); }
  engine::Camera* otherCamera() {
    engine::Transform* t = mainCamera()->transform()->Find("Other");
    return t ? t->gameObject()->GetComponent<engine::Camera>() : nullptr;
  }

  // The screen point of a widget's centre.
  static engine::Vector2 ScreenCentre(engine::GameObject* go) {
    auto* rt = dynamic_cast<engine::RectTransform*>(go->transform());
    auto c = rt->GetWorldCorners();
    return engine::Canvas::Of(go)->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  }
  // A tap on the middle of a widget, as a finger would give it.
  void TapOn(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    RunFrames(1);  // laid out
    engine::Vector2 at = ScreenCentre(go);
    Tap(at.x, at.y);
    RunFrames(3);
  }
  template <class C>
  void TapOn(C* component) {
    ASSERT_NE(component, nullptr);
    TapOn(component->gameObject());
  }

  // Records every message of one id posted on the bus.
  class Listen {
   public:
    explicit Listen(EventMsgID id) : m_id(id) {
      m_handler = GameMain::MakeHandler([this](EventMsgArgs* args) {
        ++count;
        if (auto* a = dynamic_cast<EventMsgArgs_EnterGame*>(args)) enterGame.push_back({a->NextLevel, a->LevelID});
        if (auto* a = dynamic_cast<EventMsgArgs_Money*>(args)) money.push_back(a->Value);
        if (auto* a = dynamic_cast<EventMsgArgs_Museum*>(args)) museum.push_back(a->IsShow);
        if (then) then(args);
      });
      GameMain::Instance()->RegisterMessage(m_id, m_handler);
    }
    ~Listen() {
      if (GameMain* gm = GameMain::Existing()) gm->UnregisterMessage(m_id, m_handler);
    }
    int count = 0;
    std::vector<std::pair<bool, int>> enterGame;
    std::vector<int> money;
    std::vector<bool> museum;
    std::function<void(EventMsgArgs*)> then;  // what the game flow would do next

   private:
    EventMsgID m_id;
    GameMain::MessageHandler m_handler;
  };
};

}  // namespace tolvan::test
