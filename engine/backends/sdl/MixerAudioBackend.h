#pragma once
// Plays audio sources through SDL2_mixer: one mixer channel per playing
// source, loop, volume and mute applied to the channel, is-playing asked of
// the mixer. Clips are decoded once (WAV, OGG) and kept. A clip that has no
// file, or that cannot be decoded, is "played" silently for its length like
// the headless backend, so the game's logic does not change.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class MixerAudioBackend : public AudioBackend {
 public:
  MixerAudioBackend();
  ~MixerAudioBackend() override;

  // Opens the audio device; false (with the reason) when there is none.
  bool Open(std::string* error);
  void Close();

  void Play(AudioSource& source) override;
  void Stop(AudioSource& source) override;
  bool IsPlaying(const AudioSource& source) const override;
  float Time(const AudioSource& source) const override;
  void Changed(AudioSource& source) override;
  void Release(AudioSource& source) override;

  int channels() const { return static_cast<int>(owners_.size()); }

 private:
  void* ChunkFor(const AudioSource& source);  // Mix_Chunk*
  bool OwnsChannel(const AudioSource& source) const;

  bool open_ = false;
  bool startedAudio_ = false;
  std::map<std::string, void*> chunks_;  // by file; null: could not be decoded
  std::vector<const AudioSource*> owners_;  // by channel
  HeadlessAudioBackend silent_;
};

}  // namespace engine
