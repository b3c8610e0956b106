// Audio sources played through SDL2_mixer (on SDL's silent "dummy" audio
// device, so no sound card is needed): play, stop, mute keeps playing,
// loops, one-shots that end, more sources than channels, and clips without
// a file that play silently for their length.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/MixerAudioBackend.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A mono 16-bit WAV file of a sine tone.
void WriteTone(const std::filesystem::path& file, double seconds, int rate = 22050) {
  auto n = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(n * 2);
  for (std::uint32_t i = 0; i < n; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
}

class MixerAudioTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    if (!mixer.Open(&error)) GTEST_SKIP() << "no audio device, not even SDL's dummy one: " << error;
    AudioBackend::Install(&mixer);
    WriteTone(dataDir / "blip.wav", 0.05);
    WriteTone(dataDir / "tune.wav", 0.3);
    blip = AudioClip::FromFile(dataDir / "blip.wav", "Sound/blip", &error);
    tune = AudioClip::FromFile(dataDir / "tune.wav", "Sound/tune", &error);
    ASSERT_TRUE(blip && tune) << error;
  }
  void TearDown() override {
    World::Get().Clear();
    AudioBackend::Install(nullptr);
    mixer.Close();
    WorldTest::TearDown();
  }
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop) {
    auto* s = GameObject::Create("AudioSource")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }
  // Waits (real time, bounded) until the source stops playing.
  static bool EndsWithin(const AudioSource& s, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (s.isPlaying()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  MixerAudioBackend mixer;
  std::shared_ptr<AudioClip> blip, tune;
};

TEST_F(MixerAudioTest, SourcesPlayStopAndKeepPlayingWhenMuted) {
  AudioSource* bg = Source(tune, true);
  bg->Play();
  EXPECT_TRUE(bg->isPlaying());
  EXPECT_GE(bg->playback().channel, 0) << "a real mixer channel";
  bg->SetMute(true);
  EXPECT_TRUE(bg->isPlaying()) << "muted sources keep playing silently";
  bg->SetVolume(0.5f);
  bg->SetMute(false);
  EXPECT_TRUE(bg->isPlaying());
  bg->Stop();
  EXPECT_FALSE(bg->isPlaying());

  // Disabling the source stops it; a source with no clip never plays.
  bg->Play();
  bg->SetEnabled(false);
  EXPECT_FALSE(bg->isPlaying());
  AudioSource* none = Source(nullptr, false);
  none->Play();
  EXPECT_FALSE(none->isPlaying());
}

TEST_F(MixerAudioTest, OneShotsEndAndLoopsDoNot) {
  AudioSource* shot = Source(blip, false);
  AudioSource* loop = Source(blip, true);
  shot->Play();
  loop->Play();
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_TRUE(EndsWithin(*shot, 5.0)) << "a 50 ms sound ends";
  EXPECT_TRUE(loop->isPlaying()) << "the looping one goes on";
  loop->SetLoop(false);
  EXPECT_TRUE(EndsWithin(*loop, 5.0)) << "a loop switched off ends with its round";

  // Playing again restarts on a channel of its own.
  shot->Play();
  EXPECT_TRUE(shot->isPlaying());
}

TEST_F(MixerAudioTest, MoreSourcesThanChannelsAllPlay) {
  std::vector<AudioSource*> many;
  for (int i = 0; i < 40; ++i) many.push_back(Source(tune, true));
  for (AudioSource* s : many) s->Play();
  int playing = 0;
  for (AudioSource* s : many) playing += s->isPlaying() ? 1 : 0;
  EXPECT_EQ(playing, 40);
  EXPECT_GE(mixer.channels(), 40);
  // A destroyed source frees its channel at once.
  DestroyImmediate(many[0]->gameObject());
  many[1]->Play();
  EXPECT_TRUE(many[1]->isPlaying());
}

TEST_F(MixerAudioTest, ClipsWithoutAFilePlaySilentlyForTheirLength) {
  AudioSource* s = Source(AudioClip::Create("generated", 0.5f), false);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->playback().channel, -1);
  RunSeconds(0.6);  // game time drives the silent clock
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
