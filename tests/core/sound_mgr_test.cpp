// The sound manager: groups, the mute rules of effects and background,
// reuse of sources in first-in-first-out order, one reclaim per frame,
// fade-in, volumes, missing clips, and the "SoundRes" template.

#include <gtest/gtest.h>

#include <set>

#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/SoundRes.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Plays sounds through the manager and looks at the groups, records and audio sources that result.
// Each group keeps a list of sounds in use and a queue of free sources. A sound that has ended is
// taken off the list by a later frame, which returns its record to the pool and its source to the
// queue, so many tests run frames before they count. The fixture creates the "Sound" and "BG"
// groups for every test.
class SoundMgrTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ReferencePool::ClearAll();
    mgr = SoundMgr::Instance();
    // The groups have to exist before they are looked up, since GetSoundGroup gives null for an
    // unknown name.
    SoundExtension::BatchCreateGroup(mgr);
    effects = mgr->GetSoundGroup("Sound");
    bg = mgr->GetSoundGroup("BG");
  }
  static int Playing(const SoundGroup* g) {
    int n = 0;
    // Counts sources that are really playing, which can be fewer than the list holds: an ended
    // sound stays listed until it is reclaimed.
    for (const SoundInfo* i : g->soundInfos())
      if (i->AudioSource && i->AudioSource->isPlaying()) ++n;
    return n;
  }
  // Sounds are listed in the order they were started. k must be below the size of the list, as
  // nothing here checks it.
  static AudioSource* SourceOf(const SoundGroup* g, size_t k) {
    auto it = g->soundInfos().begin();
    std::advance(it, k);
    return (*it)->AudioSource.get();
  }
  SoundMgr* mgr = nullptr;
  SoundGroup* effects = nullptr;
  SoundGroup* bg = nullptr;
};

TEST_F(SoundMgrTest, GroupsLiveUnderTheManager) {
  ASSERT_TRUE(effects && bg);
  EXPECT_EQ(mgr->gameObject()->name, "SoundMgr");
  EXPECT_TRUE(mgr->transform()->Find("Sound_Group"));
  EXPECT_TRUE(mgr->transform()->Find("BG_Group"));
  EXPECT_FALSE(effects->IsMute);
  EXPECT_EQ(mgr->GetVolume("BG"), 1.0f);

  LogCapture log;
  EXPECT_EQ(mgr->GetSoundGroup("Voice"), nullptr);
  EXPECT_TRUE(log.Contains("soundGroup is null...Voice"));
  EXPECT_EQ(mgr->AddSoundGroup("Sound", true, 0.5f), nullptr);  // a second "Sound" is refused
  EXPECT_EQ(mgr->GetSoundGroup("Sound"), effects);
  EXPECT_FALSE(effects->IsMute);
  EXPECT_EQ(mgr->transform()->childCount(), 2);
}

TEST_F(SoundMgrTest, MutedEffectsStartNothingButAMutedTrackPlaysSilently) {
  SoundExtension::Mute_SoundGroup(mgr, true);  // the player's sound switch is off
  SoundExtension::PlaySound(mgr, "jump", false);
  EXPECT_TRUE(effects->soundInfos().empty());
  EXPECT_EQ(effects->Root->transform()->childCount(), 0);  // not even a source was made

  SoundExtension::PlayBGSound(mgr, "bgm2", true);
  ASSERT_EQ(bg->soundInfos().size(), 1u);
  AudioSource* track = SourceOf(bg, 0);
  EXPECT_TRUE(track->isPlaying());
  EXPECT_TRUE(track->mute);
  // Lets the silent track move on, so that its position after unmuting tells a continued track
  // (about 3 s) from a restarted one (about 0).
  RunSeconds(3);

  SoundExtension::Mute_SoundGroup(mgr, false);  // switched on: the same track is heard
  EXPECT_FALSE(track->mute);
  EXPECT_TRUE(track->isPlaying());
  EXPECT_GT(track->time(), 2.9f);  // where it has got to, not from the start
  EXPECT_EQ(bg->Root->transform()->childCount(), 1);
  SoundExtension::PlaySound(mgr, "jump", false);
  EXPECT_EQ(effects->soundInfos().size(), 1u);
}

TEST_F(SoundMgrTest, NewBackgroundTrackStopsTheOldOne) {
  SoundExtension::PlayBGSound(mgr, "bgm2", true);
  RunFrames(2);
  SoundExtension::PlayBGSound(mgr, "bgm", true);
  RunFrames(2);  // the stopped track is reclaimed
  ASSERT_EQ(bg->soundInfos().size(), 1u);
  EXPECT_EQ(Playing(bg), 1);
  EXPECT_EQ(bg->soundInfos().front()->AudioClip->name(), "bgm");
  // The stopped track's source waits here for reuse instead of being destroyed.
  EXPECT_EQ(bg->freeAudioSources().size(), 1u);
  SoundExtension::StopBGSound(mgr);
  EXPECT_EQ(Playing(bg), 0);
}

TEST_F(SoundMgrTest, OverlappingSoundsUseTwoSourcesAndTheFirstReclaimedIsReusedFirst) {
  SoundExtension::PlaySound(mgr, "jump", false);  // 0.32 s
  // Five frames are meant to be well short of 0.32 s: if the first sound had ended by now, its
  // source could be reused and the two would not differ.
  RunFrames(5);
  SoundExtension::PlaySound(mgr, "coin", false);  // 0.4 s, overlapping
  AudioSource* first = SourceOf(effects, 0);
  AudioSource* second = SourceOf(effects, 1);
  EXPECT_NE(first, second);
  // Longer than both clips, with frames to spare for reclaiming them one at a time. The queue is
  // then first, second.
  RunSeconds(1);
  EXPECT_TRUE(effects->soundInfos().empty());
  ASSERT_EQ(effects->freeAudioSources().size(), 2u);
  EXPECT_EQ(first->clip, nullptr);  // the released record emptied its source
  SoundExtension::PlaySound(mgr, "add", false);
  EXPECT_EQ(SourceOf(effects, 0), first);
  SoundExtension::PlaySound(mgr, "add", false);
  EXPECT_EQ(SourceOf(effects, 1), second);
  EXPECT_EQ(effects->Root->transform()->childCount(), 2);  // no new source was needed
}

TEST_F(SoundMgrTest, TwoSoundsEndingInOneFrameAreReclaimedInTwoFrames) {
  SoundExtension::PlaySound(mgr, "wall", false);
  SoundExtension::PlaySound(mgr, "wall", false);
  int frames = 0;
  // The frame limit keeps a sound that never ends from hanging the test. The assertion after the
  // loop then fails instead.
  while (effects->soundInfos().size() == 2 && frames < 120) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_EQ(effects->soundInfos().size(), 1u);
  EXPECT_EQ(Playing(effects), 0);  // both have ended, one is still to be reclaimed
  RunFrames(1);
  EXPECT_TRUE(effects->soundInfos().empty());
  // Both records came back to the pool. The exact 2 relies on the pools being cleared in SetUp.
  EXPECT_EQ(ReferencePool::IdleCount(typeid(SoundInfo)), 2);
}

TEST_F(SoundMgrTest, StopSoundStopsTheFirstPlayingSoundOfThatName) {
  SoundExtension::PlaySound(mgr, "ernie_1", false);
  SoundExtension::PlaySound(mgr, "ernie_1", false);
  SoundExtension::StopSound(mgr, "ernie_1");
  EXPECT_FALSE(SourceOf(effects, 0)->isPlaying());
  EXPECT_TRUE(SourceOf(effects, 1)->isPlaying());
  // The first of the two is still listed but no longer playing, so this call has to pass over it
  // and stop the second.
  SoundExtension::StopSound(mgr, "ernie_1");
  EXPECT_EQ(Playing(effects), 0);
  // A name that matches no sound must simply do nothing.
  SoundExtension::StopSound(mgr, "nothing");
}

TEST_F(SoundMgrTest, FadeInRisesToTheGroupVolume) {
  mgr->SetVolume("BG", 0.8f);
  // Calls the manager directly in order to pass a fade time of one second.
  mgr->Play(bg, Resources::Load<AudioClip>("Sound/bgm"), true, 1.0f);
  AudioSource* src = SourceOf(bg, 0);
  EXPECT_EQ(src->volume, 0.0f);
  RunSeconds(0.5);
  // Half of the fade gives half of 0.8. The tolerance allows for time moving in whole frames.
  EXPECT_NEAR(src->volume, 0.4f, 0.02f);
  RunSeconds(0.6);
  // After 1.1 s the volume must rest at 0.8, where a rise without a stop would have reached 0.88.
  EXPECT_FLOAT_EQ(src->volume, 0.8f);
}

TEST_F(SoundMgrTest, VolumeReachesPlayingSoundsAndLaterOnes) {
  SoundExtension::PlaySound(mgr, "fail", false);
  mgr->SetVolume("Sound", 0.3f);
  EXPECT_FLOAT_EQ(SourceOf(effects, 0)->volume, 0.3f);
  EXPECT_FLOAT_EQ(mgr->GetVolume("Sound"), 0.3f);
  // Started after the change, so it must take the group's volume and not the default.
  SoundExtension::PlaySound(mgr, "win", false);
  EXPECT_FLOAT_EQ(SourceOf(effects, 1)->volume, 0.3f);
}

TEST_F(SoundMgrTest, MissingClipPlaysNothingAndIsReclaimed) {
  LogCapture log;
  SoundExtension::PlaySound(mgr, "nothing", false);
  EXPECT_TRUE(log.Contains("audio clip not found: Sound/nothing"));
  // The record is made even without a clip. Its source never plays, so the next frame reclaims it
  // like a sound that has ended.
  ASSERT_EQ(effects->soundInfos().size(), 1u);
  EXPECT_EQ(Playing(effects), 0);
  RunFrames(1);
  EXPECT_TRUE(effects->soundInfos().empty());
}

TEST_F(SoundMgrTest, SoundResTemplateHoldsEveryClip) {
  GameObject* res = Resources::LoadPrefab("SoundRes");
  ASSERT_TRUE(res);
  auto* sr = res->GetComponent<SoundRes>();
  ASSERT_TRUE(sr);
  ASSERT_EQ(sr->lst.size(), 14u);
  std::set<std::string> names;
  for (auto& clip : sr->lst) {
    ASSERT_TRUE(clip);
    names.insert(clip->name());
  }
  // The set drops duplicates, so 14 names from 14 entries means that no clip is listed twice.
  EXPECT_EQ(names.size(), 14u);
  EXPECT_TRUE(names.count("bgm2"));
  GameObject* copy = Instantiate(res);
  EXPECT_EQ(copy->GetComponent<SoundRes>()->lst, sr->lst);  // a copy shares the loaded clips
}

}  // namespace
