#pragma once
// The opening screen of the start-up gate: plays the frames of `loadImages`
// once at about 30 a second and holds the last one, stays drawn above every
// other screen, and closes no earlier than 4 seconds after it was shown.
// `OnComplete` runs right after the screen has been destroyed.

#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "ui/UIInterface.h"

class NFT_OpenScreen : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_OpenScreen, engine::Behaviour)
 public:
  static constexpr float kFrameSeconds = 0.0333f;
  static constexpr float kMinShowSeconds = 4.0f;

  std::vector<std::shared_ptr<engine::Sprite>> loadImages;
  engine::Ref<engine::Image> loadingImage;
  TOLVAN_FIELDS(loadImages, loadingImage)

  std::function<void()> OnComplete;

  // Activates the screen and stamps the time it was shown.
  void Show() override;
  void Hide() override;
  // Destroys the screen and runs OnComplete: at once when it has been shown
  // for 4 seconds, else when they are over. A second Close while one waits
  // does nothing.
  void Close() override;
  void ResetAni();
  void UpdateAni(float deltaTime);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  int frameIndex() const { return frame_; }
  bool closing() const { return _closing; }

 private:
  engine::Routine WaitClose(float time);
  void CloseNow();

  float _showTime = 0;
  bool _closing = false;
  float _timing = 0;
  int frame_ = -1;
};
