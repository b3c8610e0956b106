/*
 * Plays game audio through two named groups of a SoundMgr, "Sound" for effects and "BG" for music.
 * BatchCreateGroup adds both groups and should run first, since the other calls look them up by
 * name and do nothing when the lookup gives null.
 */
#include "core/SoundExtension.h"

#include "core/AssetPathUtil.h"
#include "core/SoundMgr.h"
#include "engine/assets/Resources.h"

using namespace engine;

namespace {
std::shared_ptr<AudioClip> LoadClip(const std::string& resName) {
  return Resources::Load<AudioClip>(AssetPathUtil::GetSoundPath(resName));
}
}  // namespace

void SoundExtension::BatchCreateGroup(SoundMgr* mgr) {
  if (!mgr) return;
  mgr->AddSoundGroup("Sound", false, 1);
  mgr->AddSoundGroup("BG", false, 1);
}

void SoundExtension::PlaySound(SoundMgr* mgr, const std::string& resName, bool isLoop) {
  if (!mgr) return;
  SoundGroup* group = mgr->GetSoundGroup("Sound");
  // Leaving here also saves loading the clip. PlayBGSound has no such test and passes its clip on
  // even while the group is muted.
  if (!group || group->IsMute) return;
  mgr->Play(group, LoadClip(resName), isLoop, 0);
}

void SoundExtension::StopSound(SoundMgr* mgr, const std::string& resName) {
  if (!mgr) return;
  if (SoundGroup* group = mgr->GetSoundGroup("Sound")) group->StopSound(resName);
}

void SoundExtension::PlayBGSound(SoundMgr* mgr, const std::string& resName, bool isLoop) {
  if (!mgr) return;
  // The whole BG group is stopped before the new track is played, so the old one does not continue
  // beneath it.
  StopBGSound(mgr);
  SoundGroup* group = mgr->GetSoundGroup("BG");
  if (!group) return;
  mgr->Play(group, LoadClip(resName), isLoop, 0);
}

void SoundExtension::StopBGSound(SoundMgr* mgr) {
  if (!mgr) return;
  if (SoundGroup* group = mgr->GetSoundGroup("BG")) group->StopSoundGroup();
}

void SoundExtension::Mute_SoundGroup(SoundMgr* mgr, bool mute) {
  if (!mgr) return;
  if (SoundGroup* g = mgr->GetSoundGroup("Sound")) g->SetMute(mute);
  if (SoundGroup* g = mgr->GetSoundGroup("BG")) g->SetMute(mute);
}
