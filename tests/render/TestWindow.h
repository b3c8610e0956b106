// The window every window test opens: no vsync and no sound, so a test runs
// as fast as the software renderer draws and needs no audio device.
#pragma once

#include "engine/backends/sdl/WindowPlatform.h"

namespace tolvan::test {

// framesPerSecond 0 runs unpaced; a test that plays at the pace of real
// time passes 60.
inline engine::WindowOptions TestWindowOptions(int framesPerSecond = 0) {
  engine::WindowOptions o;
  o.vsync = false;
  o.framesPerSecond = framesPerSecond;
  o.audio = false;
  return o;
}

}  // namespace tolvan::test
