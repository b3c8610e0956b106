// The autoplay's tour: its stops as written on the command line, the
// buttons its visits tap on the game's screens, and the visits made in the
// real game from the main screen: a skin bought, the museum looked at, a
// challenge played, and the screens that offer nothing left at once.

#include <string>
#include <vector>

#include "core/ReferencePool.h"
#include "engine/assets/Resources.h"
#include "game/LevelTools/AutoplayTaps.h"
#include "tests/game/GameFlowTestSupport.h"

using namespace engine;

namespace autoplay_tour_test {

bool HasChild(const Transform* t, std::string_view name) {
  for (Transform* c : t->children())
    if (c->gameObject()->name == name || HasChild(c, name)) return true;
  return false;
}

bool HasComponent(const Transform* t, std::string_view typeName) {
  for (const auto& c : t->gameObject()->components())
    if (c->TypeName() == typeName) return true;
  for (Transform* child : t->children())
    if (HasComponent(child, typeName)) return true;
  return false;
}

std::string Written(const std::vector<AutoplayTourStop>& tour) {
  std::string out;
  for (const AutoplayTourStop& stop : tour)
    out += (out.empty() ? "" : ",") + stop.Name() + (stop.atLevel ? "@" + std::to_string(stop.atLevel) : "");
  return out;
}

TEST(AutoplayTourParse, StopsAreReadInOrderAndBadOnesRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* read;   // the stops as read back; null: refused
    const char* error;  // part of the refusal
  };
  const Case cases[] = {
      {"shop", "shop", nullptr},
      {"shop@4,museum,challenge@12,quit", "shop@4,museum,challenge@12,quit", nullptr},
      {"quit", "quit", nullptr},
      {"museum@1,museum@1", "museum@1,museum@1", nullptr},
      {"", nullptr, "an empty stop"},
      {"shop,,museum", nullptr, "an empty stop"},
      {"shop,", nullptr, "an empty stop"},
      {"shop@0", nullptr, "at least 1: shop@0"},
      {"shop@", nullptr, "at least 1"},
      {"shop@4x", nullptr, "at least 1"},
      {"shop@-2", nullptr, "at least 1"},
      {"bazaar", nullptr, "unknown stop bazaar"},
      {"Shop", nullptr, "unknown stop Shop"},
      {"quit,shop", nullptr, "nothing can follow quit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto tour = ParseAutoplayTour(c.text, &error);
    if (c.read) {
      ASSERT_TRUE(tour) << error;
      EXPECT_EQ(Written(*tour), c.read);
    } else {
      EXPECT_FALSE(tour);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

class AutoplayTourTest : public tolvan::test::GameFlowTest {
 protected:
  // Plays until `until` holds, noting every tap the player makes.
  template <class Pred>
  bool Play(Autoplay& autoplay, Pred until, int maxFrames) {
    return RunAutoplayUntil(autoplay, until, maxFrames, [&] {
      if (autoplay.taps() > static_cast<int>(taps.size())) taps.push_back(autoplay.lastTapped());
    });
  }
  // The record as the test tool sets it, then the level of its counter.
  void StartAt(int level, int money) {
    save().level = level;
    save().money = money;
    User::Instance()->save();
    game()->SendMessage(ReferencePool::Acquire<EventMsgArgs_EnterGame>()->Fill(false, 0));
    RunFrames(2);
    ASSERT_EQ(loadedLevel(), level);
  }
  static std::vector<AutoplayTourStop> Tour(const char* text) {
    std::string error;
    auto tour = ParseAutoplayTour(text, &error);
    EXPECT_TRUE(tour) << error;
    return tour ? *tour : std::vector<AutoplayTourStop>{};
  }
  int UnlockedSkins() const {
    int n = 0;
    for (const SkinData& s : save().Skins) n += s.Active;
    return n;
  }

  std::vector<std::string> taps;
};

TEST_F(AutoplayTourTest, TheVisitsTapButtonsTheGamesScreensHave) {
  const GameObject* main = Resources::LoadPrefab("UI/MainUI");
  ASSERT_NE(main, nullptr);
  for (const AutoplayVisit& visit : AutoplayVisits()) {
    SCOPED_TRACE(std::string(visit.name));
    EXPECT_TRUE(HasChild(main->transform(), visit.opener)) << visit.opener;
    const GameObject* screen = Resources::LoadPrefab("UI/" + std::string(visit.screenClass));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(HasComponent(screen->transform(), visit.screenClass));
    for (std::string_view button : visit.actions) EXPECT_TRUE(HasChild(screen->transform(), button)) << button;
    EXPECT_TRUE(HasChild(screen->transform(), visit.leave)) << visit.leave;
  }
}

TEST_F(AutoplayTourTest, ItBuysASkinLooksAtTheMuseumPlaysAChallengeAndQuits) {
  Boot();
  // Level 6: the counter has passed the first challenge's required level.
  StartAt(6, 1000);
  Autoplay::Options options;
  options.tour = Tour("shop,museum,challenge,quit");
  Autoplay autoplay(*platform, options);
  ASSERT_TRUE(Play(autoplay, [&] { return autoplay.finished(); }, 60 * 240)) << ::testing::PrintToString(taps);
  const std::vector<std::string> expected = {
      "MainUI/SkinBtn",    "ShopUI/Btn1",        "ShopUI/CloseBtn",  "MainUI/MuseumBtn", "MuseumUI/CancelBtn",
      "MainUI/ThreatBtn",  "ThreatUI/Btn1",      "MainUI/StartGo",   "SucceedUI/CancelBtn"};
  EXPECT_EQ(taps, expected);
  EXPECT_EQ(autoplay.stopsMade(), 4u);
  // The skin for the diamonds, worn; the challenge won once and saved; back
  // at the level of the unchanged counter.
  EXPECT_EQ(UnlockedSkins(), 2);
  EXPECT_NE(save().SkinSelectID, 1);
  ASSERT_FALSE(save().Threats.empty());
  EXPECT_EQ(save().Threats.front().LevelID, 101);
  EXPECT_TRUE(save().Threats.front().FirstReward);
  EXPECT_GT(save().money, 0);
  EXPECT_EQ(save().level, 6);
  EXPECT_EQ(loadedLevel(), 6);
  // Once the tour has ended the player taps nothing more.
  Play(autoplay, [] { return false; }, 120);
  EXPECT_EQ(taps.size(), expected.size());
}

TEST_F(AutoplayTourTest, AScreenThatOffersNothingIsLeftAndALaterStopWaitsForItsLevel) {
  Boot();
  ASSERT_EQ(save().level, 1);
  ASSERT_EQ(save().money, 0);
  Autoplay::Options options;
  options.tour = Tour("shop,challenge,museum@3");
  Autoplay autoplay(*platform, options);
  // The shop ignores the buy without the diamonds; level 1 has no challenge
  // unlocked, so its play button does not show; the museum waits for level 3.
  ASSERT_TRUE(Play(autoplay, [&] { return run() && run()->State != PlayerState::None; }, 60 * 30))
      << ::testing::PrintToString(taps);
  const std::vector<std::string> expected = {"MainUI/SkinBtn",   "ShopUI/Btn1",     "ShopUI/CloseBtn",
                                             "MainUI/ThreatBtn", "ThreatUI/CloseBtn", "MainUI/StartGo"};
  EXPECT_EQ(taps, expected);
  EXPECT_EQ(autoplay.stopsMade(), 2u);
  EXPECT_FALSE(autoplay.finished());
  EXPECT_EQ(UnlockedSkins(), 1);
  EXPECT_EQ(save().money, 0);
  EXPECT_TRUE(save().Threats.empty());
}

}  // namespace autoplay_tour_test
