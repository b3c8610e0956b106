/*
 * Plays each AudioSource on an SDL_mixer channel and hands it to silent_ when the device is
 * closed, the clip has no usable chunk or no channel can be had. The source's playback record
 * stores its channel number, and owners_ stores, per channel, the source that last started there;
 * the two must agree before a channel is touched. Chunks are loaded on first play and kept until
 * Close.
 */
#include "engine/backends/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/log/Debug.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Clamps first, so volumes outside 0..1 stay in the mixer's range: 0.5 gives 64 of 128.
int MixVolume(const AudioSource& s) {
  return static_cast<int>(std::lround(std::clamp(s.EffectiveVolume(), 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerAudioBackend::MixerAudioBackend() = default;
MixerAudioBackend::~MixerAudioBackend() { Close(); }

bool MixerAudioBackend::Open(std::string* error) {
  if (open_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (error) *error = std::string("no audio device: ") + SDL_GetError();
      return false;
    }
    // Remembered so that Close shuts the audio subsystem down only if it was started here.
    startedAudio_ = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = std::string("the audio device could not be opened: ") + Mix_GetError();
    Mix_Quit();
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
    return false;
  }
  // One slot per channel, indexed by channel number, sized by what the mixer really allocated.
  owners_.assign(static_cast<size_t>(Mix_AllocateChannels(32)), nullptr);
  open_ = true;
  return true;
}

void MixerAudioBackend::Close() {
  if (!open_) return;
  // Silence all channels first, so none is reading a chunk while it is freed.
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
  chunks_.clear();
  owners_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedAudio_ = false;
  open_ = false;
}

void* MixerAudioBackend::ChunkFor(const AudioSource& s) {
  if (!s.clip || s.clip->file().empty()) return nullptr;
  std::string file = s.clip->file().string();
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) Debug::LogError("sound " + s.clip->name() + " could not be decoded: " + Mix_GetError());
  // A failed load is stored as null too, so a bad file is logged once and not decoded again.
  chunks_[file] = chunk;
  return chunk;
}

// A finished sound leaves its channel number behind. If A ended on channel 3 and B now plays
// there, owners_[3] is B, so stopping A leaves B alone.
bool MixerAudioBackend::OwnsChannel(const AudioSource& s) const {
  int ch = s.playback().channel;
  return ch >= 0 && ch < static_cast<int>(owners_.size()) && owners_[static_cast<size_t>(ch)] == &s;
}

void MixerAudioBackend::Play(AudioSource& s) {
  if (OwnsChannel(s)) Stop(s);
  auto* chunk = static_cast<Mix_Chunk*>(open_ ? ChunkFor(s) : nullptr);
  if (!chunk) {
    silent_.Play(s);
    s.playback().channel = -1;
    return;
  }
  int ch = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
  if (ch < 0) {
    // Every channel is busy: make more rather than drop the sound.
    owners_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(owners_.size()) * 2)), nullptr);
    ch = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
  }
  if (ch < 0) {
    silent_.Play(s);
    s.playback().channel = -1;
    return;
  }
  // A channel keeps the volume of its previous sound, so it is set on every play.
  Mix_Volume(ch, MixVolume(s));
  owners_[static_cast<size_t>(ch)] = &s;
  s.playback().playing = true;
  s.playback().channel = ch;
  s.playback().startedAt = engine::Time::unscaledTimeAsDouble();
}

void MixerAudioBackend::Stop(AudioSource& s) {
  if (OwnsChannel(s)) {
    int ch = s.playback().channel;
    Mix_HaltChannel(ch);
    owners_[static_cast<size_t>(ch)] = nullptr;
  }
  s.playback().playing = false;
  s.playback().channel = -1;
}

bool MixerAudioBackend::IsPlaying(const AudioSource& s) const {
  if (!s.playback().playing) return false;
  if (s.playback().channel < 0) return silent_.IsPlaying(s);
  // The playing flag stays set when a sound runs out; the mixer tells whether it has ended.
  return OwnsChannel(s) && Mix_Playing(s.playback().channel) != 0;
}

float MixerAudioBackend::Time(const AudioSource& s) const {
  // The mixer does not report a channel's position; count from the start.
  return silent_.Time(s);
}

void MixerAudioBackend::Changed(AudioSource& s) {
  if (!OwnsChannel(s)) {
    silent_.Changed(s);
    return;
  }
  int ch = s.playback().channel;
  Mix_Volume(ch, MixVolume(s));
  auto* chunk = Mix_GetChunk(ch);
  if (!chunk || !s.clip || s.clip->length() <= 0) return;
  double len = s.clip->length();
  // Position within the current round: a 2 s clip started 5 s ago is 1 s in, leaving 1000 ms
  // before it expires.
  double into = std::fmod(engine::Time::unscaledTimeAsDouble() - s.playback().startedAt, len);
  if (!s.loop) {
    // A loop switched off ends with the round it is in.
    Mix_ExpireChannel(ch, static_cast<int>(std::ceil((len - into) * 1000.0)));
  } else {
    // The mixer cannot make a playing channel loop: start it again, looping.
    Mix_ExpireChannel(ch, -1);
    Mix_PlayChannel(ch, chunk, -1);
    Mix_Volume(ch, MixVolume(s));
    s.playback().startedAt = engine::Time::unscaledTimeAsDouble();
  }
}

// owners_ holds plain pointers, so this must run before the source is destroyed.
void MixerAudioBackend::Release(AudioSource& s) {
  if (OwnsChannel(s)) {
    Mix_HaltChannel(s.playback().channel);
    owners_[static_cast<size_t>(s.playback().channel)] = nullptr;
  }
  s.playback() = {};
}

}  // namespace engine
