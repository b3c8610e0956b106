#pragma once
// A sound player on a scene object: a clip, looping, volume and mute. A
// muted source keeps playing silently, so unmuting makes it heard where the
// sound has got to. Disabling the source (or deactivating its object) stops
// it. The actual playing is done by the installed AudioBackend; without a
// window the headless backend "plays" each clip silently for its length
// (for ever when looping), so is-playing works the same in tests.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/object/GameObject.h"

namespace engine {

class AudioSource : public Behaviour {
  TOLVAN_COMPONENT(AudioSource, Behaviour)
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1.0f;  // 0..1
  bool mute = false;
  bool playOnAwake = false;  // play whenever the source becomes enabled
  TOLVAN_FIELDS(clip, loop, volume, mute, playOnAwake)

  // Starts the clip from its beginning (restarts it when playing). Without a
  // clip, or while disabled, nothing plays.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;

  // Change a playing source through these, so the backend hears of it at once.
  void SetClip(std::shared_ptr<AudioClip> newClip);  // stops the old clip
  void SetLoop(bool value);
  void SetVolume(float value);
  void SetMute(bool value);
  // The volume that is heard: 0 when muted.
  float EffectiveVolume() const;

  // What a backend keeps for each source.
  struct Playback {
    bool playing = false;
    double startedAt = 0;  // real seconds since start-up
    int channel = -1;      // free for the backend's use
  };
  Playback& playback() { return playback_; }
  const Playback& playback() const { return playback_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Playback playback_;
};

}  // namespace engine
