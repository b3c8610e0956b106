#pragma once
// The record of one started sound: its clip, the audio source playing it,
// and its fade-in. Records are pooled (ReferencePool) and reused.

#include <memory>

#include "core/ReferencePool.h"
#include "engine/audio/AudioSource.h"

class SoundInfo : public IReference {
 public:
  std::shared_ptr<engine::AudioClip> AudioClip;
  engine::Ref<engine::AudioSource> AudioSource;
  bool IsLoop = false;
  float FadeVolumeDuration = 0;  // seconds of fade-in, 0 for none
  float m_volume = 1;            // the volume the fade-in reaches
  float m_time = 0;              // seconds of fade-in so far

  // On release: forgets the clip and the source and empties the source's clip.
  void Clear() override;
};
