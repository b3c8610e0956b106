// The audio model: clip headers (WAV, Ogg Vorbis), the game's clips, audio
// sources under the headless backend, and the seam for a playback backend.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Builds small WAV and Ogg Vorbis files in memory, byte by byte, and feeds them to the header
// readers, so that each malformed shape can be made on demand. The Put helpers append
// little-endian numbers, and Wav and OggPage stack them into whole files or pages. The later tests
// load the game's real clips and run an AudioSource through simulated frames, where playback ends
// by elapsed time. The last test installs a backend that writes down the calls it gets, and takes
// it out again before it goes out of scope.
void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Least significant byte first: 44100 is 0xAC44 and comes out as 44 AC 00 00.
void Put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The low half goes first, then the high half. A negative value keeps its two's complement bits,
// so -1 becomes eight 0xFF bytes, which is how Ogg marks a page without a position.
void Put64(std::string& s, std::int64_t v) {
  Put32(s, static_cast<std::uint32_t>(v));
  Put32(s, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

// The defaults describe exactly one second of sound: 22050 samples of 2 bytes in one channel are
// 44100 bytes. Each test case changes only what it is about.
struct WavLayout {
  int format = 1, channels = 1, rate = 22050, bits = 16;
  std::uint32_t dataBytes = 44100;
  std::int64_t declaredData = -1;  // what the header claims (-1: the truth)
  std::string chunkBefore;          // an extra chunk id before "fmt "
  std::uint32_t chunkBeforeSize = 0;
  bool withFmt = true, withData = true;
};

// The body is built first because the RIFF size in front of it counts everything that follows,
// including the "WAVE" mark.
std::string Wav(const WavLayout& w) {
  std::string body = "WAVE";
  if (!w.chunkBefore.empty()) {
    body += w.chunkBefore;
    Put32(body, w.chunkBeforeSize);
    // RIFF chunks start at even offsets. An odd chunk gets one extra byte that its size field does
    // not count: size 7 is written as 8 bytes, and a reader that skips only 7 would miss "fmt ".
    body += std::string(w.chunkBeforeSize + (w.chunkBeforeSize & 1), 'x');
  }
  if (w.withFmt) {
    body += "fmt ";
    Put32(body, 16);
    Put16(body, w.format);
    Put16(body, w.channels);
    Put32(body, static_cast<std::uint32_t>(w.rate));
    // Bytes per second, then bytes per sample frame. For 44100 Hz stereo at 16 bits these are
    // 176400 and 4.
    Put32(body, static_cast<std::uint32_t>(w.rate * w.channels * w.bits / 8));
    Put16(body, w.channels * w.bits / 8);
    Put16(body, w.bits);
  }
  if (w.withData) {
    body += "data";
    // The claimed size may differ from the bytes written below, which is how a cut-off file is
    // imitated.
    Put32(body, w.declaredData >= 0 ? static_cast<std::uint32_t>(w.declaredData) : w.dataBytes);
    body += std::string(w.dataBytes, '\0');
  }
  std::string file = "RIFF";
  Put32(file, static_cast<std::uint32_t>(body.size()));
  return file + body;
}

// The length is compared only when the header is expected to be readable, so failing cases leave
// it at 0.
struct WavCase {
  const char* name;
  WavLayout layout;
  bool ok;
  float length;
};

TEST(AudioClipHeader, WavFiles) {
  WavLayout mono;
  WavLayout stereo;
  stereo.channels = 2;
  stereo.rate = 44100;
  // One second again: 44100 frames of 2 channels with 2 bytes each.
  stereo.dataBytes = 176400;
  WavLayout padded;
  padded.chunkBefore = "LIST";
  padded.chunkBeforeSize = 7;  // odd: padded to 8
  WavLayout cutShort;
  // Half a second is really there: 22050 bytes at 44100 bytes per second. Trusting the claimed
  // 1000000 bytes would give over 22 seconds instead.
  cutShort.dataBytes = 22050;
  cutShort.declaredData = 1000000;
  WavLayout noFmt;
  noFmt.withFmt = false;
  WavLayout noData;
  noData.withData = false;
  const WavCase cases[] = {
      {"mono 16-bit", mono, true, 1.0f},
      {"stereo 44.1 kHz", stereo, true, 1.0f},
      {"odd chunk before the format", padded, true, 1.0f},
      {"header promises more than the file holds", cutShort, true, 0.5f},
      {"no format chunk", noFmt, false, 0},
      {"no data chunk", noData, false, 0},
  };
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = Wav(c.layout);
    AudioFileInfo info;
    std::string error;
    ASSERT_EQ(ReadWavInfo(bytes, bytes.size(), info, &error), c.ok) << error;
    if (c.ok) EXPECT_NEAR(info.length(), c.length, 1e-4f);
    else EXPECT_FALSE(error.empty());
  }
  AudioFileInfo info;
  // A wrong magic and an empty input are refused, and passing no error string is allowed.
  EXPECT_FALSE(ReadWavInfo("RIFX....WAVEfmt ", 16, info, nullptr));
  EXPECT_FALSE(ReadWavInfo("", 0, info, nullptr));
}

// Makes a page holding one packet in a single segment. The segment's length is one byte, and Ogg
// reads 255 there as "continues in the next segment", so packets must stay shorter than that.
std::string OggPage(std::int64_t granule, const std::string& packet) {
  std::string p = "OggS";
  p += '\0';         // version
  p += '\x02';       // header type
  Put64(p, granule);
  Put32(p, 1);       // serial
  Put32(p, 0);       // sequence
  Put32(p, 0);       // checksum (not checked)
  p += '\x01';       // one segment
  p += static_cast<char>(packet.size());
  return p + packet;
}

TEST(AudioClipHeader, OggVorbisFiles) {
  std::string id = "\x01vorbis";
  Put32(id, 0);  // version
  id += '\x02';  // channels
  Put32(id, 44100);
  id += std::string(15, '\0');
  std::string head = OggPage(0, id);
  // The tail starts with bytes that belong to no page, so the reader has to search for the page
  // mark. Position 88200 at 44100 Hz gives 2 seconds; the page after it has position -1, meaning
  // none, and must not replace it.
  std::string tail = std::string(100, 'z') + OggPage(88200, "audio") + OggPage(-1, "more");
  AudioFileInfo info;
  std::string error;
  ASSERT_TRUE(ReadOggVorbisInfo(head, tail, info, &error)) << error;
  EXPECT_EQ(info.channels, 2);
  EXPECT_NEAR(info.length(), 2.0f, 1e-5f);  // the last page with a granule counts
  // Another codec's first packet is refused although the page around it is well formed.
  EXPECT_FALSE(ReadOggVorbisInfo(OggPage(0, "\x01opus" + std::string(20, '\0')), tail, info, &error));
  // Without a page in the tail there is no final position to take a length from.
  EXPECT_FALSE(ReadOggVorbisInfo(head, "no pages here", info, &error));
}

class AudioSourceTest : public tolvan::test::WorldTest {};

TEST_F(AudioSourceTest, LoadsEveryGameClipByName) {
  const char* names[] = {"bgm",  "bgm2", "pickDiamond", "jiabei",  "jianbei", "wall", "jump",
                         "add",  "pass", "ernie_1",     "ernie_2", "win",     "fail", "coin"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    auto clip = Resources::Load<AudioClip>(std::string("Sound/") + n);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), n);
    EXPECT_EQ(clip->assetPath(), std::string("Sound/") + n);
    EXPECT_GT(clip->length(), 0.1f);
    EXPECT_LT(clip->length(), 10.0f);
    EXPECT_EQ(Resources::Load<AudioClip>(std::string("Sound/") + n), clip);  // cached
  }
}

// Both loops end where they begin: near silence at both ends, so the seam does not click.
TEST_F(AudioSourceTest, BackgroundLoopsMeetWithoutAJump) {
  for (const char* n : {"bgm", "bgm2"}) {
    SCOPED_TRACE(n);
    auto clip = Resources::Load<AudioClip>(std::string("Sound/") + n);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 8.0f, 0.01f);
    auto bytes = Assets::ReadFile(clip->file());
    ASSERT_TRUE(bytes);
    // The samples begin 8 bytes after this mark, past the 4-byte id and the 4-byte size.
    size_t data = bytes->find("data");
    ASSERT_NE(data, std::string::npos);
    // Joins two little-endian bytes into a signed 16-bit sample. The bytes go through unsigned
    // char first, or a low byte of 0x80 and above would be sign-extended and overwrite the high
    // byte.
    auto sample = [&](size_t i) {
      size_t at = data + 8 + 2 * i;
      return static_cast<int>(static_cast<std::int16_t>(static_cast<unsigned char>((*bytes)[at]) |
                                                        static_cast<unsigned char>((*bytes)[at + 1]) << 8));
    };
    size_t count = static_cast<size_t>(clip->samples());
    // 400 is a little over one percent of the 16-bit full scale of 32768.
    EXPECT_LT(std::abs(sample(0)), 400);
    EXPECT_LT(std::abs(sample(count - 1)), 400);
    EXPECT_LT(std::abs(sample(count - 1) - sample(0)), 400);
  }
}

TEST_F(AudioSourceTest, MissingClipIsNoneWithAnErrorLine) {
  LogCapture log;
  EXPECT_EQ(Resources::Load<AudioClip>("Sound/nothing"), nullptr);
  EXPECT_TRUE(log.Contains("audio clip not found: Sound/nothing"));
  // A path that climbs upwards also gives no clip.
  EXPECT_EQ(Resources::Load<AudioClip>("../etc/passwd"), nullptr);
}

TEST_F(AudioSourceTest, HeadlessSourcePlaysForItsClipsLength) {
  auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  EXPECT_FALSE(src->isPlaying());
  src->Play();  // no clip
  EXPECT_FALSE(src->isPlaying());
  src->SetClip(AudioClip::Create("blip", 0.5f));
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  RunSeconds(0.25);
  // The tolerance is a little more than one frame of 1/60 second.
  EXPECT_NEAR(src->time(), 0.25f, 0.02f);
  src->SetMute(true);  // muted sources keep playing, silently
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->EffectiveVolume(), 0.0f);
  // 0.25 and 0.3 seconds together pass the clip's 0.5, so it has ended by itself.
  RunSeconds(0.3);
  EXPECT_FALSE(src->isPlaying());

  src->SetLoop(true);
  src->Play();
  // Ten full rounds of 0.5 seconds and 0.1 of the eleventh.
  RunSeconds(5.1);
  EXPECT_TRUE(src->isPlaying());
  src->SetLoop(false);  // finishes the round it is in: 0.4 s are left
  RunSeconds(0.3);
  EXPECT_TRUE(src->isPlaying());
  // 0.45 seconds since looping was turned off, past the 0.4 that were left.
  RunSeconds(0.15);
  EXPECT_FALSE(src->isPlaying());

  src->Play();
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  src->gameObject()->SetActive(false);  // deactivating stops it
  // Activating the object again does not resume the sound.
  src->gameObject()->SetActive(true);
  EXPECT_FALSE(src->isPlaying());
}

// Turns each notification into a line of text. The playing flag is kept in the source's own
// playback state, where IsPlaying reads it back.
class RecordingBackend : public AudioBackend {
 public:
  std::vector<std::string> calls;
  void Play(AudioSource& s) override {
    // std::to_string writes six decimals, so the first four characters of "0.500000" give "0.50".
    calls.push_back("play " + s.clip->name() + " " + std::to_string(s.EffectiveVolume()).substr(0, 4));
    s.playback().playing = true;
  }
  void Stop(AudioSource& s) override {
    calls.push_back("stop");
    s.playback().playing = false;
  }
  bool IsPlaying(const AudioSource& s) const override { return s.playback().playing; }
  float Time(const AudioSource&) const override { return 0; }
  void Changed(AudioSource& s) override { calls.push_back("changed " + std::to_string(s.EffectiveVolume()).substr(0, 4)); }
  void Release(AudioSource&) override { calls.push_back("release"); }
};

TEST_F(AudioSourceTest, PlaybackBackendHearsEveryChange) {
  RecordingBackend backend;
  AudioBackend::Install(&backend);
  auto* src = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  src->SetClip(AudioClip::Create("bgm", 8));
  src->SetVolume(0.5f);  // not playing: nothing to tell
  src->Play();
  src->SetMute(true);
  src->SetMute(false);
  src->Stop();
  // Destroyed at once, not at the end of a frame, so that the release reaches the backend while it
  // is still installed.
  DestroyImmediate(src->gameObject());
  // The backend is a local variable and must not stay installed after the test returns.
  AudioBackend::Install(nullptr);
  const std::vector<std::string> expected = {"play bgm 0.50", "changed 0.00", "changed 0.50", "stop", "release"};
  EXPECT_EQ(backend.calls, expected);
}

}  // namespace
