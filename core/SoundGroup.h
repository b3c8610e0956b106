#pragma once
// A named group of sounds ("Sound" for effects, "BG" for the background
// track) with its own mute switch and volume. The group reuses its audio
// sources: a sound takes the oldest idle source (or a new one under the
// group's root), and a finished sound's source goes to the back of the idle
// queue. One finished sound is reclaimed per frame.

#include <string>
#include <vector>

#include "core/ReuseQueue.h"
#include "core/SoundInfo.h"
#include "engine/object/GameObject.h"

class SoundGroup {
 public:
  SoundGroup(std::string groupName, bool isMute, float volume, engine::GameObject* root);
  ~SoundGroup();
  SoundGroup(const SoundGroup&) = delete;
  SoundGroup& operator=(const SoundGroup&) = delete;

  std::string GroupName;
  bool IsMute = false;
  float Volume = 1;
  engine::Ref<engine::GameObject> Root;  // parent of the group's audio sources

  // Starts the record's clip on an idle (or new) source; the group owns the
  // record until the sound is reclaimed.
  void PlaySound(SoundInfo* info);
  // Stops the first started sound with that clip name that is still playing.
  void StopSound(const std::string& soundName);
  void StopSoundGroup();
  void SetMute(bool mute);
  // Applies to the sounds that are playing and to the sounds started later.
  void SetVolume(float volume);
  // Once per frame: fade-ins advance and the first finished sound is reclaimed.
  void OnUpdate();
  // Idle sources and sound records for that many sounds at once, made now:
  // the sounds of a run then make none (a level load calls it).
  void Reserve(size_t sounds);

  const std::vector<SoundInfo*>& soundInfos() const { return m_soundInfos; }
  const ReuseQueue<engine::Ref<engine::AudioSource>>& freeAudioSources() const { return m_freeAudioSource; }

 private:
  engine::AudioSource* NewSource();
  std::vector<SoundInfo*> m_soundInfos;                          // started sounds, in start order
  ReuseQueue<engine::Ref<engine::AudioSource>> m_freeAudioSource;  // idle sources, first in first out
};
