#pragma once
// The sound operations the game uses, each on the sound manager. Clips come
// from "Sound/" + name. Effects play in the group "Sound", which starts
// nothing while muted; the background track plays in "BG", which starts it
// even while muted (silent), so that unmuting makes it heard.

#include <string>

class SoundMgr;

class SoundExtension {
 public:
  // The groups "Sound" and "BG", not muted, volume 1; once per process.
  static void BatchCreateGroup(SoundMgr* mgr);
  static void PlaySound(SoundMgr* mgr, const std::string& resName, bool isLoop);
  static void StopSound(SoundMgr* mgr, const std::string& resName);
  // Stops the background track, then starts this one.
  static void PlayBGSound(SoundMgr* mgr, const std::string& resName, bool isLoop);
  static void StopBGSound(SoundMgr* mgr);
  static void Mute_SoundGroup(SoundMgr* mgr, bool mute);
};
