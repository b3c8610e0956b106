#pragma once
// What runs the frames: the headless platform (fixed time step, scripted
// input) or a window. Platforms attach themselves to the input and render
// stages of the frame loop.

#include <string>

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool Init(std::string* error) = 0;
  // Real seconds since the previous frame.
  virtual double NextFrameDelta() = 0;
  // False once the user asked to quit (window closed).
  virtual bool running() const = 0;
  virtual bool headless() const = 0;
  virtual void Shutdown() {}
};

}  // namespace engine
