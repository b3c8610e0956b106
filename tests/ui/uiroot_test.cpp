// The screen root: loading and finding screens, the busy indicator, the
// root from scene "Init", and taps on a loaded screen through its camera.

#include <gtest/gtest.h>

#include "engine/log/Debug.h"
#include "engine/object/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"
#include "ui/GameExtend.h"
#include "ui/LoadingUI.h"
#include "ui/NoNetWarningUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

class UIRootTest : public tolvan::test::WorldTest {
 protected:
  // The screen point of a widget's centre, through the root's canvas.
  static Vector2 ScreenCentre(GameObject* go) {
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    auto c = rt->GetWorldCorners();
    return Canvas::Of(go)->WorldToScreenPoint((c[0] + c[2]) * 0.5f);
  }
};

}  // namespace

TEST_F(UIRootTest, SceneInitHoldsTheRootWithItsCameraSplashAndCanvas) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  UIRoot* root = UIRoot::Existing();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->gameObject()->name, "UIRoot");
  ASSERT_TRUE(root->UICamera);
  ASSERT_TRUE(root->Splash);
  EXPECT_TRUE(root->Splash->gameObject()->activeSelf());
  ASSERT_NE(root->canvas(), nullptr);
  EXPECT_EQ(root->canvas()->eventCamera(), root->UICamera.get());
  EXPECT_FLOAT_EQ(root->scaler()->matchWidthOrHeight, 1);
  RunFrames(1);
  // The canvas is the 1080 x 1920 reference screen, seen whole by the camera.
  EXPECT_NEAR(root->rectTransform()->width(), 1080, 0.01f);
  EXPECT_NEAR(root->rectTransform()->height(), 1920, 0.01f);
  auto corners = root->rectTransform()->GetWorldCorners();
  Vector3 tr = root->UICamera->WorldToScreenPoint(corners[2]);
  EXPECT_NEAR(tr.x, 1080, 0.05f);
  EXPECT_NEAR(tr.y, 1920, 0.05f);
  // The splash covers the screen and is drawn.
  bool splashDrawn = false;
  for (const UIDrawItem& it : UIDrawList::Current().items()) splashDrawn |= it.gameObject.get() == root->Splash->gameObject();
  EXPECT_TRUE(splashDrawn);
}

TEST_F(UIRootTest, AReloadedSceneReplacesTheRootAndItsScreens) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  UIRoot* first = UIRoot::Existing();
  Ref<GameObject> oldScreen = first->LoadUI<LoadingUI>("UtilityUI/LoadingUI")->gameObject();
  Ref<GameObject> oldRoot = first->gameObject();
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  UIRoot* second = UIRoot::Existing();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(oldRoot);
  EXPECT_FALSE(oldScreen);
  EXPECT_EQ(second->FindUI<LoadingUI>(), nullptr);
  RunFrames(1);
  int roots = 0;
  for (Transform* t : World::Get().roots()) roots += t->gameObject()->name == "UIRoot";
  EXPECT_EQ(roots, 1);
}

TEST_F(UIRootTest, LoadAndFindScreens) {
  UIRoot* root = UIRoot::Instance();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(UIRoot::Instance(), root);
  // A missing template gives nothing and adds nothing.
  EXPECT_EQ(root->LoadUI<LoadingUI>("UI/NoSuchScreen"), nullptr);
  EXPECT_EQ(root->FindUI<LoadingUI>(), nullptr);
  NoNetWarningUI* warn = root->LoadUI<NoNetWarningUI>("UtilityUI/NoNetWarningUI");
  ASSERT_NE(warn, nullptr);
  EXPECT_EQ(warn->transform()->parent(), root->transform());
  // A hidden screen is still found; a closed one is gone at once.
  warn->Hide();
  EXPECT_FALSE(warn->gameObject()->activeSelf());
  EXPECT_EQ(root->FindUI<NoNetWarningUI>(), warn);
  // The first of two copies, in child order.
  NoNetWarningUI* second = root->LoadUI<NoNetWarningUI>("UtilityUI/NoNetWarningUI");
  EXPECT_EQ(root->FindUI<NoNetWarningUI>(), warn);
  warn->Close();
  EXPECT_EQ(root->FindUI<NoNetWarningUI>(), second);
  // The show and hide helpers find before they load.
  GameExtend::HideUI<NoNetWarningUI>(root);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_EQ(GameExtend::ShowUI<NoNetWarningUI>(root, "UtilityUI/NoNetWarningUI"), second);
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_EQ(root->transform()->childCount(), 2);  // the camera and the one warning
}

TEST_F(UIRootTest, TheBusyIndicatorIsSharedWhileShownAndFreshAfterHiding) {
  UIRoot* root = UIRoot::Instance();
  root->HideLoadingUI();  // none loaded: nothing happens
  root->ShowLoadingUI();
  LoadingUI* a = root->FindUI<LoadingUI>();
  ASSERT_NE(a, nullptr);
  RunFrames(5);
  EXPECT_GT(a->frameIndex(), 0);
  root->ShowLoadingUI();
  EXPECT_EQ(root->FindUI<LoadingUI>(), a) << "showing twice shows the same indicator";
  EXPECT_EQ(a->frameIndex(), 0) << "and starts it again";
  Ref<LoadingUI> old = a;
  root->HideLoadingUI();
  EXPECT_FALSE(old) << "hiding destroys it";
  root->ShowLoadingUI();
  LoadingUI* b = root->FindUI<LoadingUI>();
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, old.raw());
}

TEST_F(UIRootTest, TheWarningDrawsAboveEveryOtherScreen) {
  UIRoot* root = UIRoot::Instance();
  NoNetWarningUI* warn = root->LoadUI<NoNetWarningUI>("UtilityUI/NoNetWarningUI");
  ASSERT_NE(warn, nullptr);
  EXPECT_TRUE(warn->GetComponent<Canvas>()->overrideSorting);
  // Screens loaded after it come later in sibling order...
  ASSERT_NE(root->LoadUI<RectTransform>("UI/ExampleUI"), nullptr);
  root->ShowLoadingUI();
  UISystem::Refresh();
  const auto& items = UIDrawList::Current().items();
  ASSERT_FALSE(items.empty());
  // ...but the warning's widgets are the last ones drawn.
  EXPECT_TRUE(items.back().gameObject->transform()->IsChildOf(warn->transform()));
  // It does not catch the pointer: what is under it still gets taps.
  for (const UIDrawItem& it : items) {
    if (it.gameObject->transform()->IsChildOf(warn->transform())) {
      EXPECT_FALSE(it.raycastTarget) << it.gameObject->name;
    }
  }
}

TEST_F(UIRootTest, ATapOnALoadedScreenReachesItsButtonUnlessSomethingCoversIt) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  UIRoot* root = UIRoot::Existing();
  root->Splash->gameObject()->SetActive(false);
  auto* screen = root->LoadUI<RectTransform>("UI/ExampleUI");
  ASSERT_NE(screen, nullptr);
  auto* ok = screen->Find("Panel/Buttons/OkBtn")->gameObject()->GetComponent<Button>();
  auto* close = screen->Find("Panel/Buttons/CloseBtn")->gameObject()->GetComponent<Button>();
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(close, nullptr);
  int oks = 0, closes = 0;
  ok->onClick.AddListener([&] { ++oks; });
  close->onClick.AddListener([&] { ++closes; });
  RunFrames(1);  // lays the screen out
  Vector2 okAt = ScreenCentre(ok->gameObject());
  Vector2 closeAt = ScreenCentre(close->gameObject());
  EXPECT_GT(okAt.x, closeAt.x) << "the layout puts OK to the right of Close";
  Tap(okAt.x, okAt.y);
  RunFrames(3);
  EXPECT_EQ(oks, 1);
  EXPECT_EQ(closes, 0);
  // The pop-up covers the whole screen: the tap stops at it.
  screen->Find("Popup")->gameObject()->SetActive(true);
  RunFrames(1);
  Tap(okAt.x, okAt.y);
  RunFrames(3);
  EXPECT_EQ(oks, 1);
}
