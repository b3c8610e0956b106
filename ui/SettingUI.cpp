/*
 * Ties two switch buttons to the user's saved options. Awake looks the buttons up by path and sets
 * their pictures from the data; each toggle then flips its option in that same data, saves it and
 * updates its button. A button that is not found is skipped.
 */
#include "ui/SettingUI.h"

#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/User.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(SettingUI)

namespace {
Button* FindButton(Transform* root, const char* path) {
  Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}
}  // namespace

void SettingUI::Awake() {
  m_sound = FindButton(transform(), "TopLeft/Sound");
  m_shake = FindButton(transform(), "TopLeft/Shake");
  if (Button* b = m_sound.get()) b->onClick.AddListener([this] { ToggleSound(); });
  if (Button* b = m_shake.get()) b->onClick.AddListener([this] { ToggleShake(); });
  // The icons start from the saved options, not from the template's look.
  const GameData& data = User::Instance()->Data();
  ShowState(m_sound.get(), data.OpenSound);
  ShowState(m_shake.get(), data.OpenShake);
}

void SettingUI::ToggleSound() {
  // A reference, not a copy: the flip has to land in the user's own record before save is called.
  GameData& data = User::Instance()->Data();
  data.OpenSound = !data.OpenSound;
  User::Instance()->save();
  // The argument is a mute flag, the reverse of the option: OpenSound false mutes the group.
  SoundExtension::Mute_SoundGroup(SoundMgr::Instance(), !data.OpenSound);
  ShowState(m_sound.get(), data.OpenSound);
}

void SettingUI::ToggleShake() {
  GameData& data = User::Instance()->Data();
  data.OpenShake = !data.OpenShake;
  User::Instance()->save();
  ShowState(m_shake.get(), data.OpenShake);
}

void SettingUI::ShowState(Button* button, bool on) {
  if (!button) return;
  if (Transform* img = button->transform()->Find("img_1")) img->gameObject()->SetActive(on);
  if (Transform* img = button->transform()->Find("img_2")) img->gameObject()->SetActive(!on);
}
