/*
 * Trades a watched video for a skin. Awake finds the two buttons and wires them; either press
 * hides the panel, and the look button first opens the video gate. A watched result goes to
 * GrantSkin, which updates the user's data and saves it.
 */
#include "ui/ActiveSkinUI.h"

#include "core/User.h"
#include "core/VideoAdGate.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(ActiveSkinUI)

void ActiveSkinUI::Awake() {
  if (!LookBtn)
    if (Transform* t = transform()->Find("LookBtn")) LookBtn = t->gameObject()->GetComponent<Button>();
  if (!CancelBtn)
    if (Transform* t = transform()->Find("CancelBtn")) CancelBtn = t->gameObject()->GetComponent<Button>();
  if (Button* look = LookBtn.get())
    look->onClick.AddListener([this] {
      // The callback captures nothing and calls a static method, so the grant does not depend on
      // this panel.
      VideoAdGate::Open([](bool watched) {
        if (watched) GrantSkin();
      });
      Hide();
    });
  if (Button* cancel = CancelBtn.get()) cancel->onClick.AddListener([this] { Hide(); });
}

void ActiveSkinUI::GrantSkin() {
  GameData& data = User::Instance()->Data();
  for (SkinData& skin : data.Skins)
    if (skin.ID == kSkinID) skin.Active = true;
  data.SkinSelectID = kSkinID;
  // Saved last, so the unlock and the selection are stored together.
  User::Instance()->save();
}

void ActiveSkinUI::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}

void ActiveSkinUI::Hide() { gameObject()->SetActive(false); }
