#include "core/SoundGroup.h"

#include <algorithm>

#include "engine/time/Time.h"

using namespace engine;

SoundGroup::SoundGroup(std::string groupName, bool isMute, float volume, GameObject* root)
    : GroupName(std::move(groupName)), IsMute(isMute), Volume(volume), Root(root) {}

SoundGroup::~SoundGroup() {
  for (SoundInfo* info : m_soundInfos) ReferencePool::Release(info);
  m_soundInfos.clear();
}

AudioSource* SoundGroup::NewSource() {
  GameObject* go = GameObject::Create("AudioSource");
  if (Root) go->transform()->SetParent(Root->transform(), false);
  return go->AddComponent<AudioSource>();
}

void SoundGroup::Reserve(size_t sounds) {
  size_t idle = 0;
  for (const auto& source : m_freeAudioSource) idle += source.get() ? 1 : 0;
  for (size_t n = idle + m_soundInfos.size(); n < sounds; ++n) m_freeAudioSource.PushBack(NewSource());
  m_soundInfos.reserve(sounds);
  // Records for the sounds not started yet go back to their pool, which
  // keeps them for the next sounds (taking idle ones first, so the pool
  // holds no more records than that many sounds need).
  std::vector<SoundInfo*> records;
  for (size_t n = m_soundInfos.size(); n < sounds; ++n) records.push_back(ReferencePool::Acquire<SoundInfo>());
  for (SoundInfo* record : records) ReferencePool::Release(record);
}

void SoundGroup::PlaySound(SoundInfo* info) {
  if (!info) return;
  AudioSource* source = nullptr;
  // A destroyed source reads as null and is skipped.
  while (!source && !m_freeAudioSource.empty()) source = m_freeAudioSource.TakeFront().get();
  if (!source) source = NewSource();
  source->SetClip(info->AudioClip);
  source->SetLoop(info->IsLoop);
  source->SetVolume(Volume);
  info->m_volume = Volume;
  source->SetMute(IsMute);
  if (info->FadeVolumeDuration > 0) source->SetVolume(0);
  source->Play();
  info->AudioSource = source;
  m_soundInfos.push_back(info);
}

void SoundGroup::StopSound(const std::string& soundName) {
  for (SoundInfo* info : m_soundInfos) {
    AudioSource* source = info->AudioSource.get();
    if (info->AudioClip && info->AudioClip->name() == soundName && source && source->isPlaying()) {
      source->Stop();
      return;
    }
  }
}

void SoundGroup::StopSoundGroup() {
  for (SoundInfo* info : m_soundInfos)
    if (AudioSource* source = info->AudioSource.get()) source->Stop();
}

void SoundGroup::SetMute(bool mute) {
  IsMute = mute;
  for (SoundInfo* info : m_soundInfos)
    if (AudioSource* source = info->AudioSource.get()) source->SetMute(mute);
}

void SoundGroup::SetVolume(float volume) {
  Volume = volume;
  for (SoundInfo* info : m_soundInfos)
    if (AudioSource* source = info->AudioSource.get(); source && source->isPlaying()) source->SetVolume(volume);
}

void SoundGroup::OnUpdate() {
  for (auto it = m_soundInfos.begin(); it != m_soundInfos.end(); ++it) {
    SoundInfo* info = *it;
    AudioSource* source = info->AudioSource.get();
    if (info->m_time < info->FadeVolumeDuration) {
      info->m_time += Time::deltaTime();
      float f = info->FadeVolumeDuration;
      if (source) source->SetVolume(info->m_volume * std::clamp(info->m_time, 0.0f, f) / f);
    }
    if (!source || !source->isPlaying()) {
      m_soundInfos.erase(it);
      if (source) m_freeAudioSource.PushBack(source);
      ReferencePool::Release(info);  // runs Clear: the source's clip is emptied
      return;  // one per frame; the others wait for the next frames
    }
  }
}
