/*
 * Loads or reuses one tip, places it on the pressed component and lets a per-frame routine fade
 * it. The routine's callback is what closes the tip.
 */
#include "chain/ui/NFT_CopyTips.h"

#include "chain/ui/NFTScreens.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

TOLVAN_REGISTER_COMPONENT(NFT_CopyTips)

NFT_CopyTips* NFT_CopyTips::ShowAt(const engine::Component* pressed) {
  NFT_CopyTips* tip = nft_ui::FindOrLoad<NFT_CopyTips>(kPath);
  if (!tip) return nullptr;
  tip->Show();
  nft_ui::MoveTo(tip, pressed);
  return tip;
}

void NFT_CopyTips::Show() {
  gameObject()->SetActive(true);
  StartCoroutine(Timing(kFadeSeconds, [this] { Close(); }));
}
void NFT_CopyTips::Hide() { gameObject()->SetActive(false); }
void NFT_CopyTips::Close() { engine::Destroy(gameObject()); }

void NFT_CopyTips::SetAlpha(float alpha) {
  for (engine::Image* img : {SelfImage.get(), Text.get()})
    if (img) img->color = engine::Color(1, 1, 1, alpha);
}

engine::Routine NFT_CopyTips::Timing(float time, std::function<void()> callback) {
  SetAlpha(1);
  float timing = engine::Time::deltaTime();
  co_await engine::NextFrame();
  for (;;) {
    // With a time of 1, a timing of 0.25 gives alpha 0.75. At 1.02 the max turns -0.02 into 0, so
    // the tip is fully transparent before the callback runs. A time of zero skips the division.
    SetAlpha(time > 0 ? std::max(0.0f, 1 - timing / time) : 0.0f);
    if (timing > time) {
      if (callback) callback();
      co_return;
    }
    timing += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
}
