#pragma once
// The busy indicator shown while ads load: an image that plays the frames
// of `loadImages` at one frame per 0.03 seconds (about 33 a second), looping.

#include <memory>
#include <vector>

#include "engine/ui/Image.h"
#include "ui/UIInterface.h"

class LoadingUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(LoadingUI, engine::Behaviour)
 public:
  static constexpr float kFrameSeconds = 0.03f;

  std::vector<std::shared_ptr<engine::Sprite>> loadImages;
  engine::Ref<engine::Image> loadingImage;
  TOLVAN_FIELDS(loadImages, loadingImage)

  // Activates it and starts the animation from frame 0.
  void Show() override;
  void Hide() override;
  // Destroys it.
  void Close() override;
  // Back to frame 0, without activating.
  void ResetAni();
  void UpdateAni(float deltaTime);

  void Update() override;

  float timing() const { return _timing; }
  // The frame shown now.
  int frameIndex() const { return frame_; }

 private:
  void ShowFrame(int index);
  float _timing = 0;
  int frame_ = 0;
};
