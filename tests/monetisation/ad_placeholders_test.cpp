// The drawn stand-ins of the simulated ads: the full-screen cover with its
// countdown and close button, and the boxes of banners and MRECs.

#include <gtest/gtest.h>

#include "engine/ads/AdPlaceholders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "ui/NoNetWarningUI.h"
#include "ui/UIRoot.h"
#include "tests/monetisation/MonetisationTestSupport.h"

using namespace engine;

namespace {

class AdPlaceholdersTest : public tolvan::test::AdWorldTest {
 protected:
  void SetUp() override {
    AdWorldTest::SetUp();
    AdMediation::SetSdkKey("k");
    AdMediation::Initialize();
    RunSeconds(0.1);
  }
  // Loads an ad and waits until it can be shown. A failed ASSERT leaves only this helper, not the
  // test that called it.
  void Ready(AdFormat f) {
    AdMediation::Load(f, "u");
    RunSeconds(0.2);
    ASSERT_TRUE(AdMediation::IsReady(f, "u"));
  }
  // The screen point at the middle of a widget (overlay canvas: world units are pixels).
  static Vector2 ScreenCentre(GameObject* go) {
    // Corner 0 is the bottom left and corner 2 the top right, so their average is the middle: a
    // cover from (0, 0) to (1080, 1920) gives (540, 960).
    auto c = dynamic_cast<RectTransform*>(go->transform())->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
};

TEST_F(AdPlaceholdersTest, NothingIsBuiltUntilAnAdIsShown) {
  RunSeconds(1);
  EXPECT_EQ(AdPlaceholders::Existing(), nullptr);
}

TEST_F(AdPlaceholdersTest, FullScreenCoverCountsDownAndGoesAway) {
  auto s = tolvan::test::FastAds();
  s.adDuration = 3;
  AdMediation::Configure(s);
  Ready(AdFormat::Interstitial);
  AdMediation::Show(AdFormat::Interstitial, "u");
  RunFrames(2);
  AdPlaceholders* p = AdPlaceholders::Existing();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->fullScreen(), nullptr);
  EXPECT_TRUE(p->fullScreen()->activeInHierarchy());
  EXPECT_EQ(p->countdown()->text(), "3");
  RunSeconds(1.5);
  // With 3 s in all and about 1.5 s gone, the text reads 2: a second that has begun counts as a
  // whole one.
  EXPECT_EQ(p->countdown()->text(), "2");
  auto c = dynamic_cast<RectTransform*>(p->fullScreen()->transform())->GetWorldCorners();
  EXPECT_NEAR(c[2].x - c[0].x, 1080, 1) << "covers the whole screen";
  EXPECT_NEAR(c[2].y - c[0].y, 1920, 1);
  // About 3.5 s have now passed, more than the ad's 3 s. The cover is switched off rather than
  // destroyed, which is why p can still be used below.
  RunSeconds(2);
  EXPECT_EQ(AdMediation::Presented(), nullptr);
  EXPECT_FALSE(p->fullScreen()->activeSelf());
}

TEST_F(AdPlaceholdersTest, TappingCloseEndsTheAdEarlyWithoutReward) {
  auto s = tolvan::test::FastAds();
  // Ten seconds is far longer than the few frames this test runs, so the hidden event can only
  // come from the tap.
  s.adDuration = 10;
  AdMediation::Configure(s);
  Ready(AdFormat::Rewarded);
  int rewards = 0, hidden = 0;
  AdMediation::Events(AdFormat::Rewarded).rewardReceived.Add([&](const AdEvent&) { ++rewards; });
  AdMediation::Events(AdFormat::Rewarded).hidden.Add([&](const AdEvent&) { ++hidden; });
  AdMediation::Show(AdFormat::Rewarded, "u");
  RunFrames(3);
  AdPlaceholders* p = AdPlaceholders::Existing();
  ASSERT_NE(p, nullptr);
  Vector2 at = ScreenCentre(p->closeButton()->gameObject());
  // Screen y grows upwards on the 1080 x 1920 canvas, so large values of both x and y mean the top
  // right corner.
  EXPECT_GT(at.x, 900);
  EXPECT_GT(at.y, 1700) << "top right";
  Tap(at.x, at.y);
  RunFrames(4);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(AdMediation::Presented(), nullptr);
}

TEST_F(AdPlaceholdersTest, TheCoverDrawsAboveEveryScreen) {
  UIRoot* root = UIRoot::Instance();
  // Both screens are opened before the ad, so the cover has something to compete with at the
  // middle of the screen.
  root->ShowLoadingUI();
  auto* warning = root->LoadUI<NoNetWarningUI>("UtilityUI/NoNetWarningUI");
  ASSERT_NE(warning, nullptr);
  warning->Show();
  Ready(AdFormat::Interstitial);
  AdMediation::Show(AdFormat::Interstitial, "u");
  RunFrames(2);
  // HitsAt reads the draw list, so the list is rebuilt first to reflect what is on screen now. The
  // first hit is the topmost one.
  UIDrawList::Rebuild();
  auto hits = UIDrawList::Current().HitsAt({540, 960});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0]->gameObject.get(), AdPlaceholders::Existing()->fullScreen());
  RunSeconds(3);  // closed: the screens are on top again
  UIDrawList::Rebuild();
  // Every hit is checked, not just the first: a closed cover must not catch taps even from
  // underneath.
  for (const auto* hit : UIDrawList::Current().HitsAt({540, 960}))
    EXPECT_NE(hit->gameObject.get(), AdPlaceholders::Existing()->fullScreen());
}

TEST_F(AdPlaceholdersTest, ViewBoxesSitAtTheBottomCentreWhileShown) {
  struct Case {
    AdFormat format;
    float width, height;
  };
  const Case cases[] = {{AdFormat::Banner, AdPlaceholders::kBannerWidth, AdPlaceholders::kBannerHeight},
                        {AdFormat::MRec, AdPlaceholders::kMRecWidth, AdPlaceholders::kMRecHeight}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.format));
    AdMediation::CreateView(c.format, "v", AdViewPosition::BottomCenter);
    AdMediation::SetViewBackgroundColor(c.format, "v", Color::black());
    AdMediation::ShowView(c.format, "v");
    RunFrames(1);
    AdPlaceholders* p = AdPlaceholders::Existing();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ViewBox(c.format, "v"), nullptr) << "drawn once it has loaded";
    // The view was shown before its ad arrived; this wait lets the load finish, and only then does
    // a box exist.
    RunSeconds(0.2);
    GameObject* box = p->ViewBox(c.format, "v");
    ASSERT_NE(box, nullptr);
    auto corners = dynamic_cast<RectTransform*>(box->transform())->GetWorldCorners();
    // Corner 0 is the bottom left, so y = 0 puts the box on the lower edge, and a middle at x =
    // 540 is half of the 1080 width.
    EXPECT_NEAR(corners[0].y, 0, 1) << "on the bottom edge";
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, 540, 1) << "centred";
    EXPECT_NEAR(corners[2].x - corners[0].x, c.width, 1);
    EXPECT_NEAR(corners[2].y - corners[0].y, c.height, 1);
    EXPECT_EQ(box->GetComponent<Image>()->color, Color::black());
    AdMediation::HideView(c.format, "v");
    RunFrames(1);
    // Hiding alone takes the box away, while the view itself lasts until DestroyView.
    EXPECT_EQ(p->ViewBox(c.format, "v"), nullptr);
    AdMediation::DestroyView(c.format, "v");
    RunFrames(2);
    // The box must not stay behind as a child, or the second format would start with a leftover.
    // The cover counts as a child although no full-screen ad was shown here.
    EXPECT_EQ(p->transform()->children().size(), 1u) << "only the full-screen cover is left";
  }
}

}  // namespace
