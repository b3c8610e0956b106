#pragma once
// A fresh world with the simulated ad service set to answer quickly: the
// engine's ad tests and the monetisation tests built on them.

#include "engine/ads/AdMediation.h"
#include "tests/support/TestWorld.h"

namespace tolvan::test {

// Quick answers: initialised and loaded a few frames after asking.
inline engine::AdSimulationSettings FastAds() {
  engine::AdSimulationSettings s;
  s.initDelay = 0.05f;
  s.loadLatency = 0.1f;
  s.adDuration = 1.0f;
  s.closeDelay = 0.1f;
  s.closeEarlyAfter = 0.5f;
  s.viewRefresh = 0;
  return s;
}

class AdWorldTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    engine::AdMediation::Configure(FastAds());
  }
};

}  // namespace tolvan::test
