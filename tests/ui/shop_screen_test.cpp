// The skin shop in the world between two levels: buying a random skin for
// 1000 diamonds, choosing a skin, the camera's turn to the squad (which
// then stands in the open band above the bottom panel) and back, and the
// unlock buttons once every skin is unlocked.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/Debug.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/GameExtend.h"
#include "ui/ShopUI.h"
#include "units/PostEffectGray.h"

using namespace engine;

namespace {

class ShopTest : public tolvan::test::ScreenWorldTest {
 protected:
  ShopUI* OpenShop() {
    ShopUI* shop = GameExtend::ShowUI<ShopUI>(UIRoot::Instance(), "UI/ShopUI");
    EXPECT_NE(shop, nullptr);
    RunFrames(1);
    return shop;
  }
  static int Unlocked(const GameData& d) {
    return static_cast<int>(std::count_if(d.Skins.begin(), d.Skins.end(), [](const SkinData& s) { return s.Active; }));
  }
  static void ExpectNear(Vector3 a, Vector3 b) {
    // Euler angles compared as rotations, so 360 and 0 are the same.
    EXPECT_GT(std::fabs(Quaternion::Dot(Quaternion::Euler(a), Quaternion::Euler(b))), 0.99999f)
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
  }
};

TEST_F(ShopTest, BuyingTakesTheDiamondsOnlyWhenTheyAndALockedSkinAreThere) {
  struct Case {
    const char* what;
    int money;
    bool allUnlocked;
    int moneyAfter;
    int unlockedAfter;
  };
  const Case cases[] = {
      {"exactly the price", 1000, false, 0, 2},
      {"one diamond short", 999, false, 999, 1},
      {"more than the price", 2500, false, 1500, 2},
      {"nothing left to unlock", 5000, true, 5000, 6},
  };
  LoadLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData& data = save();
    data.money = c.money;
    for (SkinData& s : data.Skins) s.Active = c.allUnlocked || s.ID == 1;
    data.SkinSelectID = 1;
    User::Instance()->save();
    GameLevelMgr::Instance()->ChangeSceneSkin(1, true);
    if (ShopUI* old = UIRoot::Instance()->FindUI<ShopUI>()) DestroyImmediate(old->gameObject());

    Listen money(EventMsgID::Money);
    ShopUI* shop = OpenShop();
    ASSERT_EQ(shop->pillars().size(), 6u);
    TapOn(shop->Btn1.get());

    GameData stored = Stored();
    EXPECT_EQ(data.money, c.moneyAfter);
    EXPECT_EQ(stored.money, c.moneyAfter);
    EXPECT_EQ(Unlocked(data), c.unlockedAfter);
    EXPECT_EQ(Unlocked(stored), c.unlockedAfter);
    if (c.money != c.moneyAfter) {
      // The new skin is worn, stored, shown selected, and the squad wears it.
      int worn = data.SkinSelectID;
      EXPECT_NE(worn, 1);
      EXPECT_TRUE(data.Skins[static_cast<size_t>(worn - 1)].Active);
      EXPECT_EQ(stored.SkinSelectID, worn);
      ASSERT_NE(shop->currentPillar(), nullptr);
      EXPECT_EQ(shop->currentPillar()->data().ID, worn);
      EXPECT_TRUE(shop->currentPillar()->selected());
      ASSERT_NE(squad(), nullptr);
      ASSERT_NE(squad()->Data(), nullptr);
      EXPECT_EQ(squad()->Data()->ID, worn);
      // The shop tells the new balance first (the rebuilt squad repeats it).
      ASSERT_FALSE(money.money.empty());
      EXPECT_EQ(money.money.front(), c.moneyAfter);
    } else {
      EXPECT_EQ(data.SkinSelectID, 1);
      EXPECT_TRUE(money.money.empty());
    }
  }
}

TEST_F(ShopTest, OnlyAnUnlockedSkinCanBeChosenAndTheWornOneIsNotSavedAgain) {
  LoadLevel();
  save().Skins[2].Active = true;  // skin 3
  User::Instance()->save();
  ShopUI* shop = OpenShop();
  ASSERT_EQ(shop->pillars().size(), 6u);
  SourcePillar* locked = shop->pillars()[1].get();
  SourcePillar* open = shop->pillars()[2].get();
  SourcePillar* worn = shop->pillars()[0].get();
  // The locked pillar shows its locked picture and ignores the tap.
  EXPECT_FALSE(locked->Icon->gameObject()->activeSelf());
  EXPECT_TRUE(locked->Lock->gameObject()->activeSelf());
  TapOn(locked);
  EXPECT_EQ(save().SkinSelectID, 1);
  EXPECT_TRUE(worn->selected());

  // Tapping the skin already worn stores nothing: a change made in memory
  // only is still not in storage afterwards.
  save().money = 777;
  TapOn(worn);
  EXPECT_EQ(Stored().money, 0);

  TapOn(open);
  EXPECT_EQ(save().SkinSelectID, 3);
  EXPECT_EQ(Stored().SkinSelectID, 3);
  EXPECT_TRUE(open->selected());
  EXPECT_FALSE(worn->selected());
  EXPECT_EQ(squad()->Data()->ID, 3);
}

TEST_F(ShopTest, UnlockingTheLastSkinDisablesBothUnlockButtons) {
  LoadLevel();
  for (SkinData& s : save().Skins) s.Active = s.ID != 4;
  save().money = 1000;
  User::Instance()->save();
  ShopUI* shop = OpenShop();
  EXPECT_TRUE(shop->Btn1->IsInteractable());
  TapOn(shop->Btn1.get());
  EXPECT_EQ(save().SkinSelectID, 4);
  EXPECT_FALSE(shop->Btn1->IsInteractable());
  EXPECT_FALSE(shop->Btn2->IsInteractable());
  // A later tap finds the buttons dead.
  save().money = 1000;
  TapOn(shop->Btn1.get());
  EXPECT_EQ(save().money, 1000);
}

TEST_F(ShopTest, AWatchedVideoUnlocksAndWearsASkinAndAnUnwatchedOneNothing) {
  LoadLevel();
  ShopUI* shop = OpenShop();
  // Ads on but no ad service running: the video never comes, and the
  // wait gives up.
  TapOn(shop->Btn2.get());
  RunSeconds(16);
  EXPECT_EQ(Unlocked(save()), 1);
  EXPECT_EQ(save().SkinSelectID, 1);

  // With ads switched off the reward is granted at once.
  GameMain::Instance()->Ad = false;
  TapOn(shop->Btn2.get());
  EXPECT_EQ(Unlocked(save()), 2);
  EXPECT_NE(save().SkinSelectID, 1);
  EXPECT_EQ(Unlocked(Stored()), 2);
  EXPECT_EQ(Stored().SkinSelectID, save().SkinSelectID);
  EXPECT_EQ(save().money, 0);
}

TEST_F(ShopTest, TheCameraTurnsToTheSquadAndBackToWhereItWas) {
  LoadLevel();
  Camera* main = mainCamera();
  Camera* other = otherCamera();
  ASSERT_NE(other, nullptr);
  const Vector3 before = main->transform()->eulerAngles();
  const float fovBefore = other->fieldOfView;
  ShopUI* shop = OpenShop();
  RunSeconds(0.6);
  ExpectNear(main->transform()->eulerAngles(), ShopUI::ShopCameraEuler());
  EXPECT_NEAR(other->fieldOfView, 25, 0.01f);

  TapOn(shop->CloseBtn.get());
  GameObject* down = shop->transform()->Find("Down")->gameObject();
  EXPECT_FALSE(down->activeSelf());  // hidden while the camera turns back
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  RunSeconds(0.6);
  ExpectNear(main->transform()->eulerAngles(), before);
  EXPECT_NEAR(other->fieldOfView, fovBefore, 0.01f);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_TRUE(down->activeSelf());
  // The main screen finds the same shop next time.
  EXPECT_EQ(UIRoot::Instance()->FindUI<ShopUI>(), shop);
}

TEST_F(ShopTest, AtTheEndOfTheTurnTheSquadStandsInTheGapAboveThePanel) {
  LoadLevel();
  ShopUI* shop = OpenShop();
  RunSeconds(0.6);
  // The open band of the screen: between the top bar and the bottom panel.
  auto edge = [](GameObject* go, int corner) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    return Canvas::Of(go)->WorldToScreenPoint(rt->GetWorldCorners()[static_cast<size_t>(corner)]).y;
  };
  const float panelTop = edge(shop->transform()->Find("Down")->gameObject(), 1);
  const float barBottom = edge(shop->transform()->Find("Top")->gameObject(), 0);
  ASSERT_LT(panelTop, barBottom);
  Vector3 at = mainCamera()->WorldToScreenPoint(squad()->transform()->position());
  EXPECT_GT(at.z, 0) << "in front of the camera";
  EXPECT_GT(at.x, 0);
  EXPECT_LT(at.x, static_cast<float>(Screen::width()));
  EXPECT_GT(at.y, panelTop);
  EXPECT_LT(at.y, barBottom);
}

TEST_F(ShopTest, ReopeningWhileItClosesEndsAtThePoseFromBeforeTheFirstOpening) {
  LoadLevel();
  Camera* main = mainCamera();
  Camera* other = otherCamera();
  const Vector3 before = main->transform()->eulerAngles();
  const float fovBefore = other->fieldOfView;
  ShopUI* shop = OpenShop();
  RunSeconds(0.6);
  shop->Hide();
  RunSeconds(0.2);  // half-way back
  shop->Show();
  RunSeconds(0.4);  // the old closing turn would have ended here
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_TRUE(shop->transform()->Find("Down")->gameObject()->activeSelf());
  RunSeconds(0.2);
  ExpectNear(main->transform()->eulerAngles(), ShopUI::ShopCameraEuler());
  EXPECT_NEAR(other->fieldOfView, 25, 0.01f);
  // Opening again while open keeps the first pose as well.
  shop->Show();
  RunSeconds(0.6);
  shop->Hide();
  RunSeconds(0.6);
  ExpectNear(main->transform()->eulerAngles(), before);
  EXPECT_NEAR(other->fieldOfView, fovBefore, 0.01f);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_FALSE(shop->poseRemembered());
}

}  // namespace
