#pragma once
// The sound manager: the named sound groups and their per-frame upkeep.
// The game plays sounds through SoundExtension.

#include <map>
#include <memory>
#include <string>

#include "core/MonoSingleton.h"
#include "core/SoundGroup.h"

class SoundMgr : public MonoSingleton<SoundMgr> {
  TOLVAN_COMPONENT(SoundMgr, MonoSingleton<SoundMgr>)
 public:
  // Creates the group and its root object groupName + "_Group" under the
  // manager's object. A second group of the same name is refused (an error
  // line; the first stays). Returns the group, or null when refused.
  SoundGroup* AddSoundGroup(const std::string& groupName, bool isMute, float volume);
  // Null, with the error line "soundGroup is null..." and the name, when there is no such group.
  SoundGroup* GetSoundGroup(const std::string& groupName);
  // The group, or null without a word (for callers to which a missing group is no fault).
  SoundGroup* FindSoundGroup(const std::string& groupName) const;
  // Starts the clip in the group (a pooled record; no fade when fadeVolumeDuration is 0).
  void Play(SoundGroup* soundGroup, std::shared_ptr<engine::AudioClip> audioClip, bool isLoop,
            float fadeVolumeDuration);
  float GetVolume(const std::string& groupName);
  void SetVolume(const std::string& groupName, float volume);

  void Update() override;

 private:
  std::map<std::string, std::unique_ptr<SoundGroup>> m_soundGroup;
};
