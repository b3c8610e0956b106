// The two panels the main screen hosts: the settings switches and the
// lottery pointer. Each is copied from its own template under a stand-in
// host, as the main screen's template will hold it.

#include <gtest/gtest.h>

#include "core/SoundMgr.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "tests/ui/ScreenTestSupport.h"
#include "ui/LotteryUI.h"
#include "ui/SettingUI.h"

using namespace engine;

namespace {

// Puts a copy of each panel under a full-size host and drives it with taps and running time. The
// settings tests follow an option from the save record to the icons and, after a tap, back into
// the record, its stored copy and the sound groups. The lottery tests set the pointer's angle,
// stop it with a tap or OnOver(), and collect the prize through the callback given to OnShow. The
// angle table needs no world and runs as a plain test.
class PanelTest : public tolvan::test::ScreenWorldTest {
 protected:
  // A copy of the panel template under a host screen object.
  template <class T>
  T* Host(const char* path) {
    GameObject* host = GameObject::CreateWith("Host", std::make_unique<RectTransform>());
    host->transform()->SetParent(UIRoot::Instance()->transform(), false);
    auto* rt = dynamic_cast<RectTransform*>(host->transform());
    // Anchors on opposite corners with no extra size stretch the host over the whole screen root,
    // so the panel is laid out as on a full screen.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    const GameObject* prefab = Resources::LoadPrefab(path);
    // ASSERT_NE cannot be used in a function that returns a value, so a missing template is
    // recorded here and null returned; callers assert on the result.
    EXPECT_NE(prefab, nullptr) << path;
    if (!prefab) return nullptr;
    GameObject* copy = Instantiate(prefab, host->transform());
    return copy->GetComponent<T>();
  }
  // The child is used unchecked, so img must name a child of the button: "img_1" is the on icon,
  // "img_2" the off icon.
  static bool Shows(Button* b, const char* img) { return b->transform()->Find(img)->gameObject()->activeSelf(); }
};

TEST_F(PanelTest, SettingsIconsStartFromTheSavedOptions) {
  struct Case {
    bool sound, shake;
  };
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.shake));
    // Set before the panel is made and shown, since its icons start from the record.
    save().OpenSound = c.sound;
    save().OpenShake = c.shake;
    SettingUI* panel = Host<SettingUI>("UI/SettingUI");
    ASSERT_NE(panel, nullptr);
    panel->Show();
    RunFrames(1);
    ASSERT_NE(panel->soundButton(), nullptr);
    ASSERT_NE(panel->shakeButton(), nullptr);
    EXPECT_EQ(Shows(panel->soundButton(), "img_1"), c.sound);
    EXPECT_EQ(Shows(panel->soundButton(), "img_2"), !c.sound);
    EXPECT_EQ(Shows(panel->shakeButton(), "img_1"), c.shake);
    EXPECT_EQ(Shows(panel->shakeButton(), "img_2"), !c.shake);
    // Removes the host and the panel with it at once, so the next case starts with a fresh copy.
    DestroyImmediate(panel->transform()->parent()->gameObject());
  }
}

TEST_F(PanelTest, EachSwitchFlipsItsOptionStoresItAndShowsIt) {
  SettingUI* panel = Host<SettingUI>("UI/SettingUI");
  ASSERT_NE(panel, nullptr);
  panel->Show();
  SoundGroup* sounds = SoundMgr::Instance()->GetSoundGroup("Sound");
  SoundGroup* music = SoundMgr::Instance()->GetSoundGroup("BG");
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(music, nullptr);

  // One switch mutes both groups, effects and music, and must leave the shake option alone.
  TapOn(panel->soundButton());
  EXPECT_FALSE(save().OpenSound);
  // Stored() reads the saved text back, so a flip made only in memory would fail here.
  EXPECT_FALSE(Stored().OpenSound);
  EXPECT_TRUE(sounds->IsMute);
  EXPECT_TRUE(music->IsMute);
  EXPECT_TRUE(Shows(panel->soundButton(), "img_2"));
  EXPECT_FALSE(Shows(panel->soundButton(), "img_1"));
  EXPECT_TRUE(save().OpenShake);

  TapOn(panel->soundButton());
  EXPECT_TRUE(Stored().OpenSound);
  EXPECT_FALSE(sounds->IsMute);
  EXPECT_TRUE(Shows(panel->soundButton(), "img_1"));

  TapOn(panel->shakeButton());
  EXPECT_FALSE(save().OpenShake);
  EXPECT_FALSE(Stored().OpenShake);
  EXPECT_TRUE(Shows(panel->shakeButton(), "img_2"));
  // Storing the shake option must keep the sound option switched on above.
  EXPECT_TRUE(Stored().OpenSound);

  panel->Hide();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST(LotteryFieldTest, ThePointerAnglePicksTheFieldWithBoundariesInTheLowerOne) {
  struct Case {
    float angle;
    int field;
  };
  // Field numbers rise as the angle falls, and a boundary belongs to the side of the smaller
  // angle: 10.01 is field 0 but 10 is field 1, and -16.39 is field 2 but -16.4 is field 3.
  const Case cases[] = {{35, 0}, {20, 0}, {10.01f, 0}, {10, 1}, {0, 1}, {-7, 2}, {-10, 2},
                        {-16.39f, 2}, {-16.4f, 3}, {-30, 3}, {-35, 3}};
  for (const Case& c : cases) EXPECT_EQ(LotteryUI::FieldIndex(c.angle), c.field) << c.angle;
}

TEST_F(PanelTest, ATapStopsThePointerAndTheFieldUnderItPaysAfterAPause) {
  LotteryUI* panel = Host<LotteryUI>("UI/LotteryUI");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->m_countArr.size(), 4u);
  std::vector<int> prizes;
  panel->OnShow({}, [&](int v) { prizes.push_back(v); });
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  // A whole swing from -35 to 35 takes 70 / 90 s.
  panel->SetAngle(-35);
  RunSeconds(0.5);
  // Half a second at 90 degrees a second leads from -35 to 10. The tolerance is just over one
  // frame's step, 1.5 degrees at 60 frames a second.
  EXPECT_NEAR(panel->angle(), -35 + 90 * 0.5f, 1.6f);
  Transform* arrows = panel->transform()->Find("Arrows");
  EXPECT_NEAR(arrows->localEulerAngles().z, panel->angle(), 0.01f);
  // After 0.8 s the pointer has covered 72 degrees, 2 more than the swing, so it is on its way
  // back at about 33.
  RunSeconds(0.3);
  EXPECT_LE(panel->angle(), 35 + 1.6f);
  EXPECT_LT(panel->angle(), 35);  // turned back

  float stoppedAt = 0;
  Tap(540, 900);
  RunFrames(2);
  stoppedAt = panel->angle();
  EXPECT_TRUE(panel->paused());
  int field = LotteryUI::FieldIndex(stoppedAt);
  RunSeconds(0.1);
  EXPECT_GT(panel->fieldText(field)->transform()->localScale().x, 1.05f);  // the field pulses
  // A little over 1.1 s after the tap nothing is paid; the next 0.2 s must bring the prize,
  // exactly once.
  RunSeconds(1.0);
  EXPECT_TRUE(prizes.empty());
  RunSeconds(0.2);
  EXPECT_EQ(prizes, std::vector<int>{panel->m_countArr[static_cast<size_t>(field)]});
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(panel->angle(), stoppedAt);
}

TEST_F(PanelTest, APrizeListShorterThanTheFieldsPaysNothingForTheMissingFieldAndSaysSo) {
  LotteryUI* panel = Host<LotteryUI>("UI/LotteryUI");
  ASSERT_NE(panel, nullptr);
  panel->m_countArr = {5, 6};
  std::vector<int> prizes;
  panel->OnShow({}, [&](int v) { prizes.push_back(v); });
  // Field 3 would be the fourth prize, but the list holds two.
  panel->SetAngle(-30);  // field 3
  panel->OnOver();
  int errors = 0;
  int sink = Debug::AddListener([&](LogLevel level, std::string_view line) {
    // Only errors that name the panel count, so others cannot upset the result.
    if (level == LogLevel::Error && line.find("LotteryUI") != std::string::npos) ++errors;
  });
  RunSeconds(1.3);
  // The listener refers to the local counter, so it must go before the test ends.
  Debug::RemoveListener(sink);
  EXPECT_EQ(errors, 1);
  // The callback still runs, with 0, so whoever waits for the result is not left waiting.
  EXPECT_EQ(prizes, std::vector<int>{0});
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

}  // namespace
