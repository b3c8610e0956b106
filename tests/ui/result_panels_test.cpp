// The result panels: the success panel's diamonds, multiplier and video
// bonus, its unlock progress and panels, leaving once per showing; the
// failure panel's retry and revive; the one-diamond video panel; the
// special-skin offer.

#include "core/ReferencePool.h"
#include "engine/ads/AdMediation.h"
#include "tests/game/GameFlowTestSupport.h"
#include "ui/ActiveSkinUI.h"
#include "ui/ActiveUI.h"
#include "ui/FailUI.h"
#include "ui/LookVideoUI.h"
#include "ui/SucceedUI.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

// Opens the result panels in the booted game with chosen balances, levels and model counts, then
// compares balance, level and stored record after the buttons are pressed. Tests that reach a
// video pick the ad behaviour first: with ads off the reward comes at once, with videos closed
// early it is refused and the panel goes on without it. Where a panel leaves by itself, time has
// to run until it is gone. The static rules behind multiplier, progress text and unlock icon are
// checked as tables without a game.
class ResultPanelsTest : public tolvan::test::GameFlowTest {
 protected:
  SucceedUI* succeed() { return mainUI()->succeedUI(); }
  FailUI* fail() { return mainUI()->failUI(); }
  // Rewarded videos pay at once, as when ads are off.
  void AdsOff() { game()->Ad = false; }
  // Rewarded videos play and the viewer closes them early.
  void VideosClosedEarly() {
    // Starts from the current settings and changes two, so the rest of the simulation stays as it
    // was.
    AdSimulationSettings s = AdMediation::Settings();
    s.watchToEnd = false;
    s.closeEarlyAfter = 0.5f;
    AdMediation::Configure(s);
  }
  std::string Progress() {
    return succeed()->transform()->Find("Top/NextPlace/Txt")->gameObject()->GetComponent<Text>()->text();
  }
  std::string Offer() { return succeed()->transform()->Find("Top/LookBtn/Txt")->gameObject()->GetComponent<Text>()->text(); }
  // Loads the record from storage first, so money that was only changed in memory does not count.
  int StoredMoney() {
    User::Instance()->load();
    return save().money;
  }
};

}  // namespace

TEST(SucceedUIRulesTest, TheArrowPicksTheMultiplierByZone) {
  struct Case {
    float x;
    int want;
  };
  // The upper end belongs to each zone: up to -140 pays 2, up to -48 pays 3, up to 44 pays 5, up
  // to 137 pays 3, up to 240 pays 2, and beyond that 0. The middle zone is not symmetric, so both
  // edges are tested.
  const Case cases[] = {{-220, 2}, {-140, 2}, {-139.9f, 3}, {-48, 3}, {-47.9f, 5}, {0, 5},  {44, 5},
                        {44.1f, 3}, {137, 3}, {137.1f, 2},  {220, 2}, {240, 2},    {240.1f, 0}};
  for (const Case& c : cases) EXPECT_EQ(SucceedUI::MultipleAt(c.x), c.want) << c.x;
}

TEST(SucceedUIRulesTest, ProgressIsAPercentageRoundedUpAndNothingWithoutModels) {
  // 3 of 7 is 42.86 percent and shows as 43%. A total of 0 cannot be divided by, so the text stays
  // empty whatever the first number is.
  EXPECT_EQ(SucceedUI::ProgressText(3, 7), "43%");
  EXPECT_EQ(SucceedUI::ProgressText(7, 7), "100%");
  EXPECT_EQ(SucceedUI::ProgressText(0, 5), "0%");
  EXPECT_EQ(SucceedUI::ProgressText(0, 0), "");
  EXPECT_EQ(SucceedUI::ProgressText(3, 0), "");
}

TEST(SucceedUIRulesTest, TheUnlockPanelShowsTheNewGroupOrAfterTheLastOneTheGroupJustCompleted) {
  // Groups count from 1 and icons from 0, so group 4 has icon 3. After group 20 of 20 the new
  // group is 1 again, and the completed one decides: 20 - 1 = 19.
  EXPECT_EQ(SucceedUI::ActiveIndex(4, 3, 20), 3);   // group 4 is unlocked now
  EXPECT_EQ(SucceedUI::ActiveIndex(2, 1, 20), 1);
  EXPECT_EQ(SucceedUI::ActiveIndex(1, 20, 20), 19);  // all done: the last group's icon, not group 1's
}

TEST_F(ResultPanelsTest, ARewardOfFortyInTheMiddleZoneOffersTwoHundredAndAWatchedVideoPaysAndSavesIt) {
  Boot();
  AdsOff();
  save().money = 140;  // the run's 40 are in the balance already
  succeed()->Show(40, 0);
  EXPECT_EQ(StoredMoney(), 140);  // the reward is saved when it is paid
  EXPECT_EQ(succeed()->transform()->Find("Top/DiamondImg/Txt")->gameObject()->GetComponent<Text>()->text(), "+40");
  RunSeconds(1.0);  // the arrow crosses the middle after one second
  // Freezes the arrow in the middle zone, so the multiplier, the offer and the tap all see the
  // same 5.
  Time::SetTimeScale(0);
  ASSERT_TRUE(succeed()->ready());
  EXPECT_EQ(succeed()->multiple(), 5);
  EXPECT_EQ(Offer(), "+200");
  const int level = save().level;
  ASSERT_TRUE(TapWidget(succeed()->lookButton()->gameObject()));
  // The offer of 200 includes the 40 already in the balance, so the video adds 160: 140 + 160 =
  // 300.
  EXPECT_EQ(save().money, 300);
  EXPECT_EQ(StoredMoney(), 300);
  EXPECT_EQ(mainUI()->diamondText()->text(), "300");
  // Time must run again, or the second flight would not end and the panel would stay.
  Time::SetTimeScale(1);
  RunSeconds(1);  // the second flight, then the panel goes
  EXPECT_FALSE(succeed()->gameObject()->activeSelf());
  // Leaving the panel moves on by one level; the money stays at 300, so the bonus is not paid
  // twice.
  EXPECT_EQ(save().level, level + 1);
  EXPECT_EQ(StoredMoney(), 300);
}

TEST_F(ResultPanelsTest, ButtonsDoNothingWhileTheDiamondsFlyAndCancelShowsAfterTwoSeconds) {
  Boot();
  AdsOff();
  const int level = save().level;
  succeed()->Show(10, 0);
  EXPECT_FALSE(succeed()->ready());
  EXPECT_FALSE(succeed()->cancelButton()->gameObject()->activeSelf());
  // Invoke() reaches the handlers even though the cancel button is hidden, so it is the panel
  // itself that has to refuse.
  succeed()->cancelButton()->onClick.Invoke();
  succeed()->lookButton()->onClick.Invoke();
  RunFrames(2);
  EXPECT_EQ(save().level, level);
  EXPECT_TRUE(succeed()->gameObject()->activeSelf());
  // With the two frames above this is still short of two seconds; the next 0.2 s passes them.
  RunSeconds(1.9);
  EXPECT_FALSE(succeed()->cancelButton()->gameObject()->activeSelf());
  RunSeconds(0.2);
  ASSERT_TRUE(succeed()->cancelButton()->gameObject()->activeSelf());
  ASSERT_TRUE(TapWidget(succeed()->cancelButton()->gameObject()));
  EXPECT_FALSE(succeed()->gameObject()->activeSelf());
  EXPECT_EQ(save().level, level + 1);
}

TEST_F(ResultPanelsTest, AVideoTapFollowedByCancelLeavesOnce) {
  Boot();
  VideosClosedEarly();
  const int level = save().level;
  const int money = save().money;
  succeed()->Show(25, 0);
  // Long enough for the diamonds to land and for the cancel button to show.
  RunSeconds(2.1);
  ASSERT_TRUE(succeed()->ready());
  // Both presses fall in the same frame and both would leave the panel, the first when its video
  // ends.
  succeed()->lookButton()->onClick.Invoke();
  succeed()->cancelButton()->onClick.Invoke();  // e.g. pressed while the video opens
  ASSERT_TRUE(RunUntil([&] { return !succeed()->gameObject()->activeSelf(); }, 1200));
  // Gives a late second exit time to happen; the level would then be two higher.
  RunSeconds(1);
  EXPECT_EQ(save().level, level + 1);
  // Show(25, 0) does not add the 25 itself, so without a watched video the balance is unchanged.
  EXPECT_EQ(save().money, money);  // not watched: no bonus
}

TEST_F(ResultPanelsTest, ACompletedGroupOpensTheUnlockPanelAndAnOpenOneShowsItsProgress) {
  Boot();
  AdsOff();
  mgr()->Total = 7;
  mgr()->Cur = 3;
  succeed()->Show(10, 0);
  EXPECT_EQ(Progress(), "43%");
  // No unlock panel exists yet, as the group is still open at 3 of 7.
  EXPECT_EQ(succeed()->activeUI(), nullptr);
  succeed()->Hide();

  mgr()->Total = 0;
  mgr()->Cur = 0;
  succeed()->Show(10, 0);
  EXPECT_EQ(Progress(), "");  // nothing to count: no percentage
  succeed()->Hide();

  mgr()->Total = 7;
  // Current equal to total completes the group. With old group 3 and new group 4 the panel shows
  // icon 3.
  mgr()->Cur = 7;
  save().EndOldGroupID = 3;
  save().EndGroupID = 4;
  succeed()->Show(10, 0);
  ASSERT_NE(succeed()->activeUI(), nullptr);
  EXPECT_TRUE(succeed()->activeUI()->gameObject()->activeSelf());
  EXPECT_EQ(succeed()->activeUI()->shownIndex(), 3);
  ASSERT_TRUE(TapWidget(succeed()->activeUI()->CancelBtn->gameObject()));
  EXPECT_FALSE(succeed()->activeUI()->gameObject()->activeSelf());
  succeed()->Hide();

  save().EndOldGroupID = 20;
  // The new group has wrapped round to 1, so the icon comes from old group 20.
  save().EndGroupID = 1;  // the last group was completed
  succeed()->Show(10, 0);
  EXPECT_EQ(succeed()->activeUI()->shownIndex(), 19);
}

TEST_F(ResultPanelsTest, AWinAtLevelTwoOffersTheSpecialSkinAndAWatchedVideoWearsIt) {
  Boot();
  AdsOff();
  // Set before Show(), which decides whether the skin is offered.
  save().level = 2;
  succeed()->Show(10, 0);
  ActiveSkinUI* skin = UIRoot::Instance()->FindUI<ActiveSkinUI>();
  ASSERT_NE(skin, nullptr);
  EXPECT_TRUE(skin->gameObject()->activeSelf());
  ASSERT_TRUE(TapWidget(skin->LookBtn->gameObject()));
  EXPECT_FALSE(skin->gameObject()->activeSelf());
  // Reloads the record, so the checks below see what was stored. Skin 2 sits at index 1, hence the
  // size check before it is read.
  User::Instance()->load();
  EXPECT_EQ(save().SkinSelectID, 2);
  ASSERT_GE(save().Skins.size(), 2u);
  EXPECT_TRUE(save().Skins[1].Active);
}

TEST_F(ResultPanelsTest, RetryReloadsTheSameLevelAfterItsButtonShows) {
  Boot();
  StartRun();
  // Opened directly in the middle of a run, without a defeat; the retry button follows after a
  // short delay.
  fail()->Show();
  EXPECT_FALSE(fail()->retryButton()->gameObject()->activeSelf());
  RunSeconds(0.15);
  ASSERT_TRUE(fail()->retryButton()->gameObject()->activeSelf());
  const int level = save().level;
  ASSERT_TRUE(TapWidget(fail()->retryButton()->gameObject()));
  EXPECT_FALSE(fail()->gameObject()->activeSelf());
  EXPECT_EQ(save().level, level);
  EXPECT_EQ(run()->State, PlayerState::None);  // a fresh squad waits for the start
  EXPECT_TRUE(mainUI()->startArea()->activeSelf());
}

TEST_F(ResultPanelsTest, AWatchedReviveVideoBringsTheSquadBackWithTenMembers) {
  Boot();
  AdsOff();
  StartRun();
  RunSeconds(1);
  const float z = squad()->transform()->position().z;
  // Takes away exactly as many members as are left, so the game itself notices the defeat and
  // opens the panel, which needs some frames.
  squad()->ChangeTeam(-run()->Life);
  ASSERT_TRUE(RunUntil([&] { return fail()->gameObject()->activeSelf(); }, 300));
  // Lets the panel's buttons appear before the tap.
  RunSeconds(0.2);
  ASSERT_TRUE(TapWidget(fail()->lookButton()->gameObject()));
  EXPECT_FALSE(fail()->gameObject()->activeSelf());
  EXPECT_EQ(run()->Life, 10);
  EXPECT_EQ(run()->State, PlayerState::Move);
  RunSeconds(0.5);
  EXPECT_GT(squad()->transform()->position().z, z);  // running on from where it fell
  EXPECT_EQ(save().level, 1);
}

TEST_F(ResultPanelsTest, AReviveVideoClosedEarlyRestartsTheLevel) {
  Boot();
  VideosClosedEarly();
  StartRun();
  RunSeconds(1);
  // The same defeat as in the revive test; only the video's outcome differs.
  squad()->ChangeTeam(-run()->Life);
  ASSERT_TRUE(RunUntil([&] { return fail()->gameObject()->activeSelf(); }, 300));
  RunSeconds(0.2);
  ASSERT_TRUE(TapWidget(fail()->lookButton()->gameObject()));
  // There may be no squad while the level is rebuilt, so run() is checked before its state. A
  // squad in state None together with the start area means the level waits for a new start.
  ASSERT_TRUE(RunUntil([&] { return run() && run()->State == PlayerState::None && mainUI()->startArea()->activeSelf(); }, 1200));
  EXPECT_EQ(save().level, 1);
  EXPECT_EQ(loadedLevel(), 1);
}

TEST_F(ResultPanelsTest, TheVideoPanelPaysOneSavedDiamond) {
  Boot();
  AdsOff();
  LookVideoUI* panel = mainUI()->lookVideoUI();
  ASSERT_NE(panel, nullptr);
  panel->Show();
  EXPECT_EQ(panel->transform()->Find("LookBtn/Txt")->gameObject()->GetComponent<Text>()->text(), "+1");
  const int money = save().money;
  ASSERT_TRUE(TapPath(panel->gameObject(), "LookBtn"));
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // Read back from storage, so the diamond must have been saved and not just shown.
  EXPECT_EQ(StoredMoney(), money + 1);
  EXPECT_EQ(mainUI()->diamondText()->text(), std::to_string(money + 1));
  panel->Show();
  ASSERT_TRUE(TapPath(panel->gameObject(), "CloseBtn"));
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  // Closing without a video pays nothing: the total is still one above the start.
  EXPECT_EQ(StoredMoney(), money + 1);
}
