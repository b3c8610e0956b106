#pragma once
// The size of the game's screen in pixels (the letterboxed 9:16 area in a
// window; 1080 x 1920 headless unless told otherwise).

namespace engine {

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetSize(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }

 private:
  static inline int width_ = 1080, height_ = 1920;
};

}  // namespace engine
