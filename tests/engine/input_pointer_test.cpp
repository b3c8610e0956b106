// The primary pointer as game code sees it, frame by frame, from scripted input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records what an Update sees of the pointer in each frame.
class PointerProbe : public Behaviour {
  TOLVAN_COMPONENT(PointerProbe, Behaviour)
 public:
  std::vector<std::string> seen;
  // The three button states are asked separately, so one frame can show several of them. The
  // position is cut to whole pixels to keep the text exact.
  void Update() override {
    std::string s;
    if (Input::GetMouseButtonDown(0)) s += "down ";
    if (Input::GetMouseButton(0)) s += "held ";
    if (Input::GetMouseButtonUp(0)) s += "up ";
    Vector3 p = Input::mousePosition();
    seen.push_back(s + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
  }
};

class PointerInputTest : public tolvan::test::WorldTest {};

TEST_F(PointerInputTest, PressHoldMoveAndRelease) {
  auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
  PointerDown(100, 200, 2);
  PointerMove(150, 210, 3);
  PointerUp(160, 220, 4);
  RunFrames(5);
  // One entry per frame. The press in frame 2 counts as both down and held, while the release in
  // frame 4 is no longer held. The last position stays after the release.
  const std::vector<std::string> expected = {"0,0", "down held 100,200", "held 150,210", "up 160,220", "160,220"};
  EXPECT_EQ(probe->seen, expected);
}

// The release is put off to frame 3, so a tap shorter than a frame still shows a press and then a
// release.
TEST_F(PointerInputTest, PressAndReleaseInOneFrameAreSeenInTwo) {
  auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
  std::vector<InputEvent> script;
  std::string error;
  ASSERT_TRUE(ParseInputScript("frame 2 down 10 20\nframe 2 up 10 20\n", script, &error)) << error;
  platform->SetScript(script);
  RunFrames(4);
  const std::vector<std::string> expected = {"0,0", "down held 10,20", "up 10,20", "10,20"};
  EXPECT_EQ(probe->seen, expected);
  // An unknown verb is refused, and the message tells the script line.
  EXPECT_FALSE(ParseInputScript("frame 2 press 10 20\n", script, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
}

}  // namespace
