/*
 * Plays a looping frame animation: Update adds the frame time to _timing, UpdateAni derives the
 * frame index from it, and ShowFrame puts that sprite on the image.
 */
#include "ui/LoadingUI.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(LoadingUI)

void LoadingUI::Show() {
  gameObject()->SetActive(true);
  ResetAni();
}

void LoadingUI::Hide() { gameObject()->SetActive(false); }

void LoadingUI::Close() { Destroy(gameObject()); }

void LoadingUI::ResetAni() {
  _timing = 0;
  ShowFrame(0);
}

void LoadingUI::Update() { UpdateAni(Time::deltaTime()); }

void LoadingUI::UpdateAni(float deltaTime) {
  _timing += deltaTime;
  // Truncation picks the frame: 0.07 s / 0.03 gives 2.
  int index = static_cast<int>(_timing / kFrameSeconds);
  if (index >= static_cast<int>(loadImages.size())) {
    // Wrapping drops the leftover time. An empty list also lands here, so the index stays 0.
    _timing = 0;
    index = 0;
  }
  ShowFrame(index);
}

void LoadingUI::ShowFrame(int index) {
  frame_ = index;
  // Without frames (a broken template) there is nothing to show.
  if (index < 0 || index >= static_cast<int>(loadImages.size())) return;
  if (Image* img = loadingImage.get()) img->sprite = loadImages[static_cast<size_t>(index)];
}
