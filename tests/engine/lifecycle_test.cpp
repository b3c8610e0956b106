// Lifecycle hooks, activation, destroy and "destroyed reads as absent".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Records the hooks of small probe behaviours in one shared log and compares it with the exact
// order expected. A test builds objects, usually clears the log to drop the setup hooks, then runs
// frames or switches and destroys things. Awake and OnEnable come as soon as an active object is
// ready, Start waits for a frame, and the callbacks of Destroy wait for the end of one. Since the
// log is global, the fixture empties it before each test.
std::vector<std::string> g_log;

class Probe : public Behaviour {
  TOLVAN_COMPONENT(Probe, Behaviour)
 public:
  std::string label = "p";
  TOLVAN_FIELDS(label)
  void Awake() override { g_log.push_back(label + ".Awake"); }
  void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
  void Start() override { g_log.push_back(label + ".Start"); }
  void Update() override { g_log.push_back(label + ".Update"); }
  void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
};
TOLVAN_REGISTER_COMPONENT(Probe)

class Spawner : public Behaviour {
  TOLVAN_COMPONENT(Spawner, Behaviour)
 public:
  bool done = false;
  // Adds its probe only once, in the middle of an Update pass. No build scope is used, so Awake
  // runs inside AddComponent and logs the default label "p".
  void Update() override {
    if (done) return;
    done = true;
    g_log.push_back("spawn");
    gameObject()->AddComponent<Probe>();
  }
};

Probe* AddProbe(GameObject* go, const std::string& label) {
  // Set the label before the hooks can run: build inside a scope.
  Probe* p;
  {
    // While the scope is open the hooks are held back. Without it Awake and OnEnable would be
    // logged under "p" before the label is set.
    World::BuildScope scope;
    p = go->AddComponent<Probe>();
    p->label = label;
  }
  // Runs the hooks that were held back, so it has to come after the scope has closed. If the
  // object is inactive, nothing is logged until it is activated.
  World::Get().AwakenTree(go);
  return p;
}

class LifecycleTest : public tolvan::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Drops what earlier tests left in the log, including hooks that ran while their worlds were
    // taken down.
    g_log.clear();
  }
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
  GameObject* go = GameObject::Create("a");
  AddProbe(go, "a");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  g_log.clear();
  RunFrames(2);
  // Start comes once, just before the first Update, and the second frame has only the two
  // per-frame hooks.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  AddProbe(go, "a");
  // The frame passes without a single hook, which shows that Start and Update are held back
  // together with Awake.
  RunFrames(1);
  EXPECT_TRUE(g_log.empty());
  go->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivationEnablesThem) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  AddProbe(child, "c");
  g_log.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own switch is untouched; only its effective state follows the parent. That is why
  // activating the parent is enough to enable it again, and Awake is not repeated.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
  g_log.clear();
  parent->SetActive(true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdates) {
  GameObject* go = GameObject::Create("a");
  Probe* p = AddProbe(go, "a");
  RunFrames(1);
  g_log.clear();
  p->SetEnabled(false);
  RunFrames(2);
  // OnDisable is logged by the SetEnabled call, and the two frames after it add nothing.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable"}));
}

TEST_F(LifecycleTest, DestroyReadsAsAbsentAtOnceAndCallbacksRunAtFrameEnd) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  Probe* p = AddProbe(child, "c");
  Ref<GameObject> parentRef = parent;
  Ref<GameObject> childRef = child;
  Ref<Probe> probeRef = p;
  RunFrames(1);
  g_log.clear();

  Destroy(parent);
  // Destroying the parent makes the child and its component read as absent too, though their
  // callbacks have not run yet.
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_TRUE(g_log.empty()) << "callbacks wait for the end of the frame";
  RunFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"})) << "no Update after Destroy";
}

TEST_F(LifecycleTest, DestroyedChildLeavesLookupsAtOnce) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform(), false);
  AddProbe(child, "c");
  Destroy(child);
  // The child is gone from its parent before any frame has run, so code later in the same frame
  // cannot find it by count, name or component.
  EXPECT_EQ(parent->transform()->childCount(), 0);
  EXPECT_EQ(parent->transform()->Find("child"), nullptr);
  EXPECT_EQ(parent->GetComponentInChildren<Probe>(), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateRunsCallbacksAtOnce) {
  GameObject* go = GameObject::Create("a");
  Probe* p = AddProbe(go, "a");
  g_log.clear();
  DestroyImmediate(p);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(go->alive()) << "only the component goes";
}

// Awake and OnEnable belong to the AddComponent call and follow "spawn" directly. The new probe
// does not join the passes of the frame that is already running.
TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Spawner>();
  RunFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"spawn", "p.Awake", "p.OnEnable"}))
      << "Start, Update and LateUpdate wait for the next frame";
  g_log.clear();
  RunFrames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, GetComponentsInChildrenFollowsHierarchyOrderAndActivity) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* a1 = GameObject::Create("a1");
  a->transform()->SetParent(root->transform(), false);
  b->transform()->SetParent(root->transform(), false);
  a1->transform()->SetParent(a->transform(), false);
  // The probes are added in an order that differs from the hierarchy, so a result in order of
  // creation would fail.
  AddProbe(b, "b");
  AddProbe(a1, "a1");
  AddProbe(root, "root");
  auto labels = [](const std::vector<Probe*>& v) {
    std::vector<std::string> out;
    for (auto* p : v) out.push_back(p->label);
    return out;
  };
  // Depth first: root, then a, which has no probe, with its child a1, then b.
  EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>()), (std::vector<std::string>{"root", "a1", "b"}));
  a->SetActive(false);
  // a1 is itself switched on but lies below the inactive a, so it is left out unless inactive
  // objects are asked for.
  EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>()), (std::vector<std::string>{"root", "b"}));
  EXPECT_EQ(labels(root->GetComponentsInChildren<Probe>(true)), (std::vector<std::string>{"root", "a1", "b"}));
  // The same holds when the search starts at the inactive object itself.
  EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Probe>(true)->label, "a1");
}

namespace {
// A class that names itself and declares only Start: it must still start
// (and be counted as started) though it is never visited per frame.
class StartOnly : public Behaviour {
  TOLVAN_COMPONENT(StartOnly, Behaviour)
 public:
  void Start() override { g_log.push_back("StartOnly.Start"); }
};

// Below a class that names itself, a class that does not may still add a hook.
class Unnamed : public StartOnly {
 public:
  // Has no naming macro of its own and inherits Start, so one component logs both
  // "StartOnly.Start" and its own Update.
  void Update() override { g_log.push_back("Unnamed.Update"); }
};

// Switches another behaviour off and on again from its own Update.
class Toggler : public Behaviour {
  TOLVAN_COMPONENT(Toggler, Behaviour)
 public:
  // Must be set before the first frame, as Update uses it without a check.
  Behaviour* other = nullptr;
  void Update() override {
    g_log.push_back("toggle");
    other->SetEnabled(false);
    other->SetEnabled(true);
  }
};
}  // namespace

TEST_F(LifecycleTest, HooksDeclaredBelowANamedClassAreCalled) {
  GameObject* go = GameObject::Create("a");
  auto* only = go->AddComponent<StartOnly>();
  go->AddComponent<Unnamed>();
  RunFrames(2);
  // One Start comes from each of the two components, and the two Updates come from the Unnamed
  // one, once per frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"StartOnly.Start", "StartOnly.Start", "Unnamed.Update", "Unnamed.Update"}));
  EXPECT_TRUE(only->started());
}

TEST_F(LifecycleTest, PassesKeepCreationOrderWhateverTheOrderOfEnabling) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  AddProbe(a, "a");
  AddProbe(b, "b");
  RunFrames(1);
  // Switched off and on in the other order: the passes still follow creation.
  a->SetActive(false);
  b->SetActive(false);
  b->SetActive(true);
  a->SetActive(true);
  g_log.clear();
  RunFrames(1);
  // Each pass goes through all behaviours before the next pass begins, so both Updates come before
  // the first LateUpdate.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ABehaviourSwitchedOffAndOnDuringAPassWaitsForTheNextOne) {
  GameObject* go = GameObject::Create("a");
  // Added before the probe, so its Update comes first and switches the probe while the probe's
  // turn in that pass is still ahead.
  auto* toggler = go->AddComponent<Toggler>();
  Probe* probe = AddProbe(go, "p");
  toggler->other = probe;
  // Gets the probe's Start out of the way; the log of this frame is dropped.
  RunFrames(1);
  g_log.clear();
  RunFrames(1);
  // Its Update is skipped in the pass where it was switched, its LateUpdate is not.
  EXPECT_EQ(g_log, (std::vector<std::string>{"toggle", "p.OnDisable", "p.OnEnable", "p.LateUpdate"}));
}

// The object is destroyed before any frame runs. It was already enabled, so OnDisable and
// OnDestroy still come, but Start and Update do not.
TEST_F(LifecycleTest, BehaviourEnabledAndDestroyedBeforeItsStartNeverStarts) {
  GameObject* go = GameObject::Create("a");
  AddProbe(go, "a");
  Destroy(go);
  RunFrames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
  // Nothing may stay behind in the world's count, not even a behaviour that was still waiting for
  // its Start.
  EXPECT_EQ(World::Get().behaviourCount(), 0u);
}

TEST_F(LifecycleTest, ComponentLookupTellsClassesApartAlongTheirLine) {
  GameObject* go = GameObject::Create("a");
  auto* below = go->AddComponent<Unnamed>();
  // A class that names itself is found through its tag, also when the
  // component is of a class below it; a class that does not name itself is
  // found only on components of that class.
  EXPECT_EQ(go->GetComponent<StartOnly>(), below);
  EXPECT_EQ(go->GetComponent<Unnamed>(), below);
  // The common base class matches any behaviour, so it finds this one as well.
  EXPECT_EQ(go->GetComponent<Behaviour>(), below);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  GameObject* other = GameObject::Create("b");
  other->AddComponent<StartOnly>();
  // The lookup does not work downwards: a plain StartOnly is not taken for the class below it.
  EXPECT_EQ(other->GetComponent<Unnamed>(), nullptr);
  EXPECT_NE(other->GetComponent<StartOnly>(), nullptr);
  // The transform can be looked up like other components and is the same object that transform()
  // returns.
  EXPECT_EQ(other->GetComponent<Transform>(), other->transform());
}
