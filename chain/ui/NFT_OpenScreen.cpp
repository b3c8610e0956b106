/*
 * Plays the opening frames by elapsed time and delays its own closing until the minimum showing
 * time is over. Show stamps the start, Close works out what is left, and both the direct and the
 * delayed path end in CloseNow.
 */
#include "chain/ui/NFT_OpenScreen.h"

#include "chain/ui/ChainScreens.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_OpenScreen)

void NFT_OpenScreen::Show() {
  gameObject()->SetActive(true);
  _showTime = Time::time();
}

void NFT_OpenScreen::Hide() { gameObject()->SetActive(false); }

void NFT_OpenScreen::Close() {
  if (_closing) return;
  // Shown at 10.0 and closed at 11.5, the screen has 10.0 + 4.0 - 11.5 = 2.5 seconds left to wait.
  float left = _showTime + kMinShowSeconds - Time::time();
  if (left > 0) {
    StartCoroutine(WaitClose(left));
    return;
  }
  CloseNow();
}

Routine NFT_OpenScreen::WaitClose(float time) {
  _closing = true;
  co_await WaitForSeconds(time);
  _closing = false;
  CloseNow();
}

void NFT_OpenScreen::CloseNow() {
  // Taken before the destroy: whatever runs next may replace this screen.
  std::function<void()> next = OnComplete;
  Destroy(gameObject());
  if (next) next();
}

void NFT_OpenScreen::Start() { ResetAni(); }

void NFT_OpenScreen::ResetAni() {
  _timing = 0;
  UpdateAni(0);
}

void NFT_OpenScreen::Update() { UpdateAni(Time::deltaTime()); }

void NFT_OpenScreen::UpdateAni(float deltaTime) {
  _timing += deltaTime;
  if (loadImages.empty()) return;
  int last = static_cast<int>(loadImages.size()) - 1;
  // At 0.1 seconds this gives frame 3; a long frame time skips pictures instead of slowing the
  // animation.
  int index = static_cast<int>(_timing / kFrameSeconds);
  if (index > last) index = last;
  // `frame_` starts at -1, so the first call sets picture 0 too; later calls touch the image only
  // when the frame changes.
  if (index == frame_) return;
  frame_ = index;
  if (Image* img = loadingImage.get()) img->sprite = loadImages[static_cast<size_t>(index)];
}

void NFT_OpenScreen::LateUpdate() { NFT::Screens::KeepLast(transform()); }
