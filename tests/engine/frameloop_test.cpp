// The order of one frame's stages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/object/GameObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
std::vector<std::string> g_order;

class OrderProbe : public Behaviour {
  TOLVAN_COMPONENT(OrderProbe, Behaviour)
 public:
  void Start() override { StartCoroutine(Loop()); }
  void Update() override { g_order.push_back("update"); }
  void LateUpdate() override { g_order.push_back("late"); }
  void OnGUI() override { g_order.push_back("gui"); }
  void OnDestroy() override { g_order.push_back("destroyed"); }
  Routine Loop() {
    for (;;) {
      co_await NextFrame();
      g_order.push_back("routine");
    }
  }
};

class FrameLoopTest : public tolvan::test::WorldTest {};
}  // namespace

TEST_F(FrameLoopTest, StagesRunInTheDocumentedOrder) {
  GameObject* go = GameObject::Create("probe");
  go->AddComponent<OrderProbe>();
  FrameLoop::AddHook(FrameStage::Input, [] { g_order.push_back("input"); });
  FrameLoop::AddHook(FrameStage::Physics, [] { g_order.push_back("physics"); });
  FrameLoop::AddHook(FrameStage::Tweens, [] { g_order.push_back("tweens"); });
  FrameLoop::AddHook(FrameStage::Http, [go] {
    g_order.push_back("http");
    if (IsAlive(go) && Time::frameCount() == 3) Destroy(go);
  });
  FrameLoop::AddHook(FrameStage::Render, [] { g_order.push_back("render"); });
  RunFrames(1);  // Start runs, the routine waits for the next frame
  g_order.clear();
  RunFrames(2);
  // In the second of these frames the http hook destroys the probe: its
  // callback runs at the destroy stage and it draws no overlay any more.
  const std::vector<std::string> expected = {
      "input", "physics", "update", "routine", "tweens", "late", "http", "gui", "render",
      "input", "physics", "update", "routine", "tweens", "late", "http", "destroyed", "render"};
  EXPECT_EQ(g_order, expected);
}

TEST_F(FrameLoopTest, TimeAdvancesByTheFixedStep) {
  RunFrames(60);
  EXPECT_EQ(Time::frameCount(), 60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  Time::SetTimeScale(0.5f);
  RunFrames(60);
  EXPECT_NEAR(Time::time(), 1.5f, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4f) << "headless real time follows the frames";
}
