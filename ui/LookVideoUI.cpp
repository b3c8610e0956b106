/*
 * Offers a reward for watching a video and pays it out. Show fixes the amount and displays it, and
 * the look button opens the video and hides the panel. The payment happens later in the callback,
 * and only if the video was watched.
 */
#include "ui/LookVideoUI.h"

#include <string>

#include "core/ReferencePool.h"
#include "core/User.h"
#include "core/VideoAdGate.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "game/GameMain.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(LookVideoUI)

void LookVideoUI::Awake() { Setup(); }

void LookVideoUI::Setup() {
  // Awake and Show both call this; without the flag each button would get its listeners twice.
  if (m_setUp) return;
  m_setUp = true;
  if (Transform* t = transform()->Find("LookBtn/Txt")) m_Txt = t->gameObject()->GetComponent<Text>();
  if (Transform* t = transform()->Find("CloseBtn"))
    if (Button* b = t->gameObject()->GetComponent<Button>()) b->onClick.AddListener([this] { Hide(); });
  if (Transform* t = transform()->Find("LookBtn"))
    if (Button* b = t->gameObject()->GetComponent<Button>()) b->onClick.AddListener([this] { OnLook(); });
}

void LookVideoUI::Show() {
  Setup();
  m_value = ByTeamNumAddDiamond();
  gameObject()->SetActive(true);
  if (Text* t = m_Txt.get()) t->SetText("+" + std::to_string(m_value));
}

void LookVideoUI::Hide() { gameObject()->SetActive(false); }

void LookVideoUI::OnLook() {
  // The callback gets its own copy of the amount, so it does not depend on the panel.
  const int value = m_value;
  VideoAdGate::Open([value](bool watched) {
    Debug::Log(std::string(" 看视频返回的状态 ") + (watched ? "True" : "False"));
    if (!watched) return;
    GameData& data = User::Instance()->Data();
    data.AddMoney(value);
    User::Instance()->save();
    auto* args = ReferencePool::Acquire<EventMsgArgs_Money>();
    // The message carries the new balance, not the amount added.
    GameMain::Instance()->SendMessage(args->Fill(data.money));
  });
  Hide();
}
