/*
 * Keeps the sound groups by name and passes each request on to the group concerned, which does the
 * actual playing. A group has to be added before it is used. Play then fills a pooled record and
 * hands it over, and Update lets the groups advance fade-ins and reclaim finished sounds.
 */
#include "core/SoundMgr.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(SoundMgr)

SoundGroup* SoundMgr::AddSoundGroup(const std::string& groupName, bool isMute, float volume) {
  if (m_soundGroup.count(groupName)) {
    Debug::LogError("soundGroup " + groupName + " already exists");
    return nullptr;
  }
  GameObject* root = GameObject::Create(groupName + "_Group");
  root->transform()->SetParent(transform(), false);
  auto group = std::make_unique<SoundGroup>(groupName, isMute, volume, root);
  // Taken before the move below leaves group empty. The map owns the group from then on.
  SoundGroup* raw = group.get();
  m_soundGroup.emplace(groupName, std::move(group));
  return raw;
}

SoundGroup* SoundMgr::FindSoundGroup(const std::string& groupName) const {
  auto it = m_soundGroup.find(groupName);
  return it == m_soundGroup.end() ? nullptr : it->second.get();
}

SoundGroup* SoundMgr::GetSoundGroup(const std::string& groupName) {
  auto it = m_soundGroup.find(groupName);
  if (it == m_soundGroup.end() || !it->second) {
    Debug::LogError("soundGroup is null..." + groupName);
    return nullptr;
  }
  return it->second.get();
}

void SoundMgr::Play(SoundGroup* soundGroup, std::shared_ptr<AudioClip> audioClip, bool isLoop,
                    float fadeVolumeDuration) {
  // Checked before Acquire, so a missing group takes no record out of the pool.
  if (!soundGroup) return;
  SoundInfo* info = ReferencePool::Acquire<SoundInfo>();
  info->AudioClip = std::move(audioClip);
  info->IsLoop = isLoop;
  info->FadeVolumeDuration = fadeVolumeDuration;
  soundGroup->PlaySound(info);
}

float SoundMgr::GetVolume(const std::string& groupName) {
  SoundGroup* g = GetSoundGroup(groupName);
  // A missing group reads as 0, like a silent one; only the error line tells them apart.
  return g ? g->Volume : 0.0f;
}

void SoundMgr::SetVolume(const std::string& groupName, float volume) {
  if (SoundGroup* g = GetSoundGroup(groupName)) g->SetVolume(volume);
}

void SoundMgr::Update() {
  for (auto& [name, group] : m_soundGroup) group->OnUpdate();
}
