/*
 * Passes playing, stopping and setting changes of a sound source on to the current AudioBackend.
 * The flag playback_.playing, which a backend can reach through playback(), decides whether Stop
 * and Changed are sent at all.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/object/ComponentRegistry.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(AudioSource)

void AudioSource::Play() {
  AudioBackend& b = AudioBackend::Current();
  // The old run ends before the clip and enabled checks, so Play on a source that lost its clip
  // still stops the sound.
  if (playback_.playing) b.Stop(*this);
  if (!clip || !isActiveAndEnabled()) return;
  b.Play(*this);
}

void AudioSource::Stop() {
  if (playback_.playing) AudioBackend::Current().Stop(*this);
  playback_.playing = false;
}

bool AudioSource::isPlaying() const { return alive() && AudioBackend::Current().IsPlaying(*this); }

float AudioSource::time() const { return AudioBackend::Current().Time(*this); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
  // Setting the clip it already has leaves it playing from where it is.
  if (newClip == clip) return;
  Stop();
  clip = std::move(newClip);
}

void AudioSource::SetLoop(bool value) {
  loop = value;
  if (playback_.playing) AudioBackend::Current().Changed(*this);
}

void AudioSource::SetVolume(float value) {
  volume = std::clamp(value, 0.0f, 1.0f);
  if (playback_.playing) AudioBackend::Current().Changed(*this);
}

void AudioSource::SetMute(bool value) {
  mute = value;
  if (playback_.playing) AudioBackend::Current().Changed(*this);
}

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { AudioBackend::Current().Release(*this); }

}  // namespace engine
