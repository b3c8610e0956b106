/*
 * Detaches a finished sound's record from its clip and source for reuse.
 */
#include "core/SoundInfo.h"

void SoundInfo::Clear() {
  m_time = 0;
  if (AudioSource) AudioSource->SetClip(nullptr);
  AudioClip.reset();
  AudioSource.reset();
}
