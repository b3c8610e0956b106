/*
 * Runs the choice after a failed level and reports it to GameMain as a pooled message. Show rearms
 * the panel and brings the retry button in after a short delay. The first press sets m_left, which
 * blocks both handlers until the next Show.
 */
#include "ui/FailUI.h"

#include "core/ReferencePool.h"
#include "core/VideoAdGate.h"
#include "engine/object/ComponentRegistry.h"
#include "game/GameMain.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(FailUI)

namespace {
Button* ButtonAt(Transform* root, std::string_view path) {
  Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<Button>() : nullptr;
}
// Shared by the retry button and by a video that was not watched to the end.
void PostRetry() {
  auto* args = ReferencePool::Acquire<EventMsgArgs_EnterGame>();
  GameMain::Instance()->SendMessage(args->Fill(false, 0));
}
}  // namespace

void FailUI::Awake() { Setup(); }

void FailUI::Setup() {
  // Awake and Show both call this; the flag stops a second set of listeners, which would run each
  // handler twice per press.
  if (m_setUp) return;
  m_setUp = true;
  if (!m_RetryBtn) m_RetryBtn = ButtonAt(transform(), "RetryBtn");
  if (!m_LookBtn) m_LookBtn = ButtonAt(transform(), "LookBtn");
  if (Button* look = m_LookBtn.get()) look->onClick.AddListener([this] { OnLook(); });
  if (Button* retry = m_RetryBtn.get()) retry->onClick.AddListener([this] { OnRetry(); });
}

void FailUI::Show() {
  Setup();
  m_left = false;
  if (Button* retry = m_RetryBtn.get()) retry->gameObject()->SetActive(false);
  // Drops a timer left from an earlier showing, which could otherwise reveal the button too early
  // in this one.
  m_mySequence.Kill();
  Ref<Button> retryRef = m_RetryBtn;
  m_mySequence = tw::DelayedCall(kRetryDelay, [retryRef] {
    if (Button* r = retryRef.get()) r->gameObject()->SetActive(true);
  });
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}

void FailUI::Hide() {
  m_mySequence.Kill();
  gameObject()->SetActive(false);
}

void FailUI::OnLook() {
  if (m_left) return;
  m_left = true;
  // Copied now so that the callback does not have to read the panel when the video ends.
  const int revive = value;
  VideoAdGate::Open([revive](bool watched) {
    if (watched) {
      // The squad stands up again where it fell, with `revive` members.
      auto* args = ReferencePool::Acquire<EventMsgArgs_Revive>();
      GameMain::Instance()->SendMessage(args->Fill(revive));
    } else {
      PostRetry();
    }
  });
  Hide();
}

void FailUI::OnRetry() {
  if (m_left) return;
  m_left = true;
  PostRetry();
  Hide();
}
