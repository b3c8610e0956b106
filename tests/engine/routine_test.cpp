// Routines: waits, nesting, and dying with their host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// The routines write here in the order things happen, and the tests compare the list. It is shared
// by all tests, so SetUp clears it.
std::vector<std::string> g_events;

// Records its destruction, like an awaiter that holds a resource.
struct Guard {
  // Lives in the routine's own frame, so its entry shows when that frame is torn down, whether the
  // routine finished or was stopped.
  std::string name;
  ~Guard() { g_events.push_back(name + " released"); }
};

class Host : public Behaviour {
  TOLVAN_COMPONENT(Host, Behaviour)
};

// The name is taken by value so that it is kept in the coroutine frame; a reference to the
// caller's temporary would dangle after the wait. On a normal end, the resumed entry comes before
// the released one, as the guard goes last.
Routine Waits(float seconds, std::string name) {
  Guard g{name};
  co_await WaitForSeconds(seconds);
  g_events.push_back(name + " resumed at frame " + std::to_string(Time::frameCount()));
}

Routine Inner() {
  g_events.push_back("inner start");
  co_await WaitForSeconds(0.5f);
  g_events.push_back("inner end");
}
Routine Outer() {
  g_events.push_back("outer start");
  co_await Inner();
  g_events.push_back("outer end");
}

class RoutineTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_events.clear();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  Host* host = nullptr;
};
}  // namespace

TEST_F(RoutineTest, WaitForSecondsResumesAtTheFirstFrameAtOrAfterTheTime) {
  // Starting after a frame shows that the wait counts from the start of the routine, not from time
  // zero.
  RunFrames(1);  // time 1/60
  host->StartCoroutine(Waits(0.5f, "a"));
  RunFrames(40);
  // started at t = 1/60, due at 0.5 + 1/60 = frame 31
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(g_events[0], "a resumed at frame 31");
  EXPECT_EQ(g_events[1], "a released");
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
  struct R {
    static Routine Run() {
      co_await WaitForSecondsRealtime(0.5f);
      g_events.push_back("real " + std::to_string(Time::frameCount()));
    }
  };
  // Scaled time now stands still while frames go on. The real clock still advances 1/60 s a frame,
  // so 0.5 s is up at frame 30.
  Time::SetTimeScale(0.0f);
  host->StartCoroutine(R::Run());
  RunFrames(40);
  // The time scale is global and has to go back to normal for whatever runs next.
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(g_events, (std::vector<std::string>{"real 30"}));
}

TEST_F(RoutineTest, NestedRoutineRunsInsideItsCaller) {
  host->StartCoroutine(Outer());
  // No frame has run yet: starting a routine executes it at once up to its first wait, even when
  // that wait is inside a nested routine.
  EXPECT_EQ(g_events, (std::vector<std::string>{"outer start", "inner start"}));
  RunSeconds(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, RoutineDiesWithItsHost) {
  struct Case {
    const char* how;
    void (*kill)(Host*);
  } cases[] = {
      {"destroy object", [](Host* h) { Destroy(h->gameObject()); }},
      {"destroy component", [](Host* h) { Destroy(h); }},
      {"deactivate object", [](Host* h) { h->gameObject()->SetActive(false); }},
      {"stop all", [](Host* h) { h->StopAllCoroutines(); }},
  };
  for (const auto& c : cases) {
    g_events.clear();
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartCoroutine(Waits(0.2f, "r"));
    // Two frames are about 0.03 s, well short of the 0.2 s wait, so the routine is suspended when
    // it is killed.
    RunFrames(2);
    c.kill(h);
    // The awaiter's resources are released at once, and nothing after the wait runs.
    EXPECT_EQ(g_events, (std::vector<std::string>{"r released"})) << c.how;
    // Runs past the time the wait was due, to show that nothing resumes later.
    RunSeconds(0.5);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r released"})) << c.how;
  }
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine) {
  RoutineHandle a = host->StartCoroutine(Waits(0.2f, "a"));
  host->StartCoroutine(Waits(0.2f, "b"));
  host->StopCoroutine(a);
  RunSeconds(0.5);
  // Routine a leaves only its release, written when it was stopped; b adds its resumption and its
  // release. The last check compares just the prefix, so the frame number does not matter.
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[0], "a released");
  EXPECT_EQ(g_events[1].rfind("b resumed", 0), 0u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnHostEndsAtItsNextWait) {
  struct Self {
    static Routine Run(Host* h) {
      // Destroying the host does not cut off the code that is running; the routine carries on to
      // its next wait and is dropped there.
      Destroy(h->gameObject());
      g_events.push_back("after destroy");
      co_await NextFrame();
      g_events.push_back("never");
    }
  };
  host->StartCoroutine(Self::Run(host));
  RunFrames(3);
  EXPECT_EQ(g_events, (std::vector<std::string>{"after destroy"}));
}

TEST_F(RoutineTest, InactiveHostCannotStartRoutines) {
  host->gameObject()->SetActive(false);
  // The refused start gives a handle that tests false. The guard inside the body is never made
  // either, so not even a release is recorded.
  EXPECT_FALSE(host->StartCoroutine(Waits(0.1f, "x")));
  RunSeconds(0.5);
  EXPECT_TRUE(g_events.empty()) << "the routine's body never ran";
}
