// The challenge screen in the world between two levels: entries unlocked by
// the level counter or by a video, the selection and its buttons, the strip
// that centres the chosen entry, and a challenge played from the screen to
// its first-completion bonus.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <regex>

#include "engine/log/Debug.h"
#include "game/LevelTools/AutoPilot.h"
#include "game/LevelTools/LevelRunner.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/GameExtend.h"
#include "ui/ScrollRectCenter.h"
#include "ui/ThreatUI.h"
#include "units/PostEffectGray.h"

using namespace engine;

namespace {

class ThreatTest : public tolvan::test::ScreenWorldTest {
 protected:
  ThreatUI* Open() {
    ThreatUI* ui = GameExtend::ShowUI<ThreatUI>(UIRoot::Instance(), "UI/ThreatUI");
    EXPECT_NE(ui, nullptr);
    RunFrames(1);
    return ui;
  }
  SourceLevelUnlock* Entry(ThreatUI* ui, size_t i) { return ui->entries().at(i).get(); }
  static bool Shown(Button* b) { return b->gameObject()->activeSelf(); }
  static std::string Text(engine::Text* t) { return t->text(); }
  // Lets the strip finish centring.
  void Settle() { RunSeconds(1.5); }
  // Taps entry after entry up to entry i, as a player reaches an entry
  // that is off the strip (the strip shows the middle one and its neighbours).
  void TapTo(ThreatUI* ui, size_t i) {
    size_t from = ui->selected() ? static_cast<size_t>(ui->selected()->Index) : 0;
    for (size_t k = from + 1; k <= i; ++k) {
      TapOn(Entry(ui, k));
      Settle();
    }
  }
};

TEST_F(ThreatTest, EntriesUnlockOnceTheLevelCounterHasPassedTheirLevelAndAreSavedAtOnce) {
  struct Case {
    int level;
    int unlocked;
  };
  // The shipped entries need levels 5, 10, 15, 20, 25 and 30.
  for (Case c : {Case{1, 0}, Case{5, 0}, Case{6, 1}, Case{10, 1}, Case{11, 2}, Case{31, 6}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    save().level = c.level;
    save().Threats.clear();
    User::Instance()->save();
    if (ThreatUI* old = UIRoot::Instance()->FindUI<ThreatUI>()) DestroyImmediate(old->gameObject());
    ThreatUI* ui = Open();
    ASSERT_EQ(ui->entries().size(), 6u);
    GameData stored = Stored();
    ASSERT_EQ(save().Threats.size(), static_cast<size_t>(c.unlocked));
    ASSERT_EQ(stored.Threats.size(), static_cast<size_t>(c.unlocked));
    for (int i = 0; i < 6; ++i) {
      SourceLevelUnlock* e = Entry(ui, static_cast<size_t>(i));
      bool open = i < c.unlocked;
      EXPECT_EQ(e->IsUnlock, open) << i;
      EXPECT_EQ(e->IsActive, i <= c.unlocked) << i;  // the entry after the last unlocked one is next
      if (open) {
        EXPECT_EQ(stored.Threats[static_cast<size_t>(i)].ID, e->data().ID);
        EXPECT_EQ(stored.Threats[static_cast<size_t>(i)].LevelID, e->data().LevelID);
        EXPECT_FALSE(stored.Threats[static_cast<size_t>(i)].FirstReward);
        EXPECT_EQ(Text(e->Txt.get()), "");
      } else {
        EXPECT_EQ(Text(e->Txt.get()), "LEVEL " + std::to_string(e->data().RequireLevel) + " UNLOCK");
      }
    }
  }
}

TEST_F(ThreatTest, TheSelectionShowsPlayOrAVideoUnlockForTheNextEntryOnly) {
  save().level = 11;
  ThreatUI* ui = Open();
  Settle();
  ASSERT_EQ(ui->selected(), Entry(ui, 0));
  EXPECT_TRUE(Entry(ui, 0)->SelectGo->activeSelf());
  EXPECT_TRUE(Shown(ui->Btn1.get()));
  EXPECT_FALSE(Shown(ui->Btn2.get()));
  EXPECT_EQ(Text(ui->RewardTxt.get()), "100");

  TapTo(ui, 2);  // locked, next in line: a video may unlock it
  EXPECT_EQ(ui->selected(), Entry(ui, 2));
  EXPECT_FALSE(Entry(ui, 0)->SelectGo->activeSelf());
  EXPECT_FALSE(Shown(ui->Btn1.get()));
  EXPECT_TRUE(Shown(ui->Btn2.get()));
  EXPECT_TRUE(ui->Btn2->IsInteractable());
  EXPECT_EQ(Text(ui->RewardTxt.get()), "200");

  TapTo(ui, 3);  // locked behind a locked one
  EXPECT_EQ(ui->selected(), Entry(ui, 3));
  EXPECT_TRUE(Shown(ui->Btn2.get()));
  EXPECT_FALSE(ui->Btn2->IsInteractable());

  // A paid bonus shows the pass mark and the repeat bonus.
  save().Threats[0].FirstReward = true;
  ui->Hide();
  ui->Show();
  EXPECT_EQ(ui->selected(), Entry(ui, 3));  // the selection survives
  for (size_t k : {2u, 1u, 0u}) {
    TapOn(Entry(ui, k));
    Settle();
  }
  EXPECT_TRUE(Entry(ui, 0)->Pass->activeSelf());
  EXPECT_FALSE(Entry(ui, 1)->Pass->activeSelf());
  EXPECT_EQ(Text(ui->RewardTxt.get()), "10");
}

TEST_F(ThreatTest, TheChosenEntryEndsInTheMiddleOfTheStripAndADragPicksTheCloserOne) {
  save().level = 31;
  ThreatUI* ui = Open();
  Settle();
  Vector2 strip = ScreenCentre(ui->ScrollRect->gameObject());
  EXPECT_NEAR(ScreenCentre(Entry(ui, 0)->gameObject()).x, strip.x, 2);
  float step = ScreenCentre(Entry(ui, 1)->gameObject()).x - ScreenCentre(Entry(ui, 0)->gameObject()).x;
  ASSERT_GT(step, 10);
  // Drag left by 1.3 entries and let go: entry 1 is closer than entry 2.
  long f = Time::frameCount() + 1;
  PointerDown(strip.x, strip.y, f);
  for (int k = 1; k <= 10; ++k) PointerMove(strip.x - step * 1.3f * k / 10, strip.y, f + k);
  PointerUp(strip.x - step * 1.3f, strip.y, f + 11);
  RunFrames(12);
  Settle();
  EXPECT_EQ(ui->selected(), Entry(ui, 1));
  EXPECT_NEAR(ScreenCentre(Entry(ui, 1)->gameObject()).x, strip.x, 2);
  // Releasing on the selected entry changes nothing.
  TapOn(Entry(ui, 1));
  Settle();
  EXPECT_EQ(ui->selected(), Entry(ui, 1));
}

TEST_F(ThreatTest, AWatchedVideoUnlocksTheNextEntryAndStoresItAtOnce) {
  save().level = 11;
  User::Instance()->save();
  ThreatUI* ui = Open();
  TapTo(ui, 2);
  GameMain::Instance()->Ad = false;  // the reward comes without an ad
  TapOn(ui->Btn2.get());
  EXPECT_TRUE(Entry(ui, 2)->IsUnlock);
  EXPECT_TRUE(Entry(ui, 3)->IsActive);
  ASSERT_EQ(Stored().Threats.size(), 3u);
  EXPECT_EQ(Stored().Threats[2].ID, Entry(ui, 2)->data().ID);
  EXPECT_EQ(Stored().Threats[2].LevelID, Entry(ui, 2)->data().LevelID);
  EXPECT_TRUE(Shown(ui->Btn1.get()));
  EXPECT_FALSE(Shown(ui->Btn2.get()));
}

TEST_F(ThreatTest, PlayingAChallengeLoadsItsLevelAndItsFirstWinPaysTheBonusOnce) {
  LoadLevel(1);
  save().level = 11;
  ThreatUI* ui = Open();
  TapOn(Entry(ui, 1));
  Settle();
  ASSERT_TRUE(Entry(ui, 1)->IsUnlock);
  const int levelID = Entry(ui, 1)->data().LevelID;
  const int firstReward = Entry(ui, 1)->data().FirstReward;

  LevelRunner runner(*platform);
  Listen enter(EventMsgID::EnterGame);
  enter.then = [&](EventMsgArgs* args) {  // what the game flow does with it
    auto* e = static_cast<EventMsgArgs_EnterGame*>(args);
    std::string error;
    EXPECT_TRUE(runner.Load(e->LevelID, std::nullopt, &error)) << error;
  };
  TapOn(ui->Btn1.get());
  EXPECT_EQ(enter.enterGame, (std::vector<std::pair<bool, int>>{{false, levelID}}));
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  ASSERT_TRUE(GameLevelMgr::Instance()->ThreatLevel());
  EXPECT_EQ(GameLevelMgr::Instance()->levelTable()->ID, levelID);

  std::vector<int> bonuses;
  int id = Debug::AddListener([&](LogLevel, std::string_view line) {
    std::smatch m;
    std::string s(line);
    if (std::regex_search(s, m, std::regex("挑战关卡加成\\s+(\\d+)"))) bonuses.push_back(std::stoi(m[1]));
  });
  AutoPilot pilot(*platform);
  LevelRunResult first = runner.Play(&pilot);
  ASSERT_TRUE(first.win) << "the autoplay player should win challenge level " << levelID;
  ASSERT_TRUE(runner.Load(levelID));
  LevelRunResult second = runner.Play(&pilot);
  Debug::RemoveListener(id);
  ASSERT_TRUE(second.win);
  EXPECT_EQ(bonuses, (std::vector<int>{firstReward, ThreatUI::kRepeatReward}));
  EXPECT_TRUE(save().Threats[1].FirstReward);

  // Back on the challenge screen the entry shows its bonus paid.
  ui->Show();
  EXPECT_TRUE(Entry(ui, 1)->Pass->activeSelf());
  EXPECT_EQ(Text(ui->RewardTxt.get()), "10");
}

// A table without challenge rows: the screen opens empty and a drag on its
// strip, which centres on no entry, changes nothing.
class EmptyThreatTableTest : public ThreatTest {
 protected:
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    dir = tolvan::test::MakeTempDir("no-challenges");
    std::filesystem::create_directories(dir / "Cfg");
    std::ofstream(dir / "Cfg/SpecialLevelTable.json") << "{\"tables\": []}";
    return {dir};
  }
  std::filesystem::path dir;
};

TEST_F(EmptyThreatTableTest, ADragOnAnEmptyStripSelectsNothing) {
  ThreatUI* ui = Open();
  ASSERT_NE(ui->scrollRectCenter(), nullptr);
  EXPECT_TRUE(ui->entries().empty());
  Vector2 strip = ScreenCentre(ui->ScrollRect->gameObject());
  long f = Time::frameCount() + 1;
  PointerDown(strip.x, strip.y, f);
  for (int k = 1; k <= 5; ++k) PointerMove(strip.x - 30.0f * k, strip.y, f + k);
  PointerUp(strip.x - 150, strip.y, f + 6);
  RunFrames(8);
  Settle();
  EXPECT_EQ(ui->selected(), nullptr);
  EXPECT_TRUE(ui->gameObject()->activeSelf());
}

}  // namespace
