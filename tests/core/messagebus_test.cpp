// Singletons, the message bus and its record pool.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

#include <fstream>
#include <thread>

#include "core/EventCore.h"
#include "core/EventMsg.h"
#include "core/MonoSingleton.h"
#include "core/ReferencePool.h"
#include "core/Singleton.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/SceneManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Exercises the two kinds of singleton, the event bus and the record pool behind it. The fixture
// gives each test its own bus and empties the shared static pools first, so idle counts can be
// checked as exact numbers. A record goes from Acquire through Fire, which passes it to the
// handlers and then releases it to the pool of its type. The small service types count their own
// constructions or awakenings, so that a test can tell one instance from several.
class Service : public MonoSingleton<Service> {
  TOLVAN_COMPONENT(Service, MonoSingleton<Service>)
 public:
  int awakeRuns = 0;
  void Awake() override {
    MonoSingleton<Service>::Awake();
    // The base Awake runs first, because this question is asked about the state it leaves behind.
    // A component that is not the instance returns here without counting.
    if (!IsInstance()) return;
    ++awakeRuns;
  }
};
TOLVAN_REGISTER_COMPONENT(Service)

struct Counter : Singleton<Counter> {
  int value = 0;
};

// Slow to make, counting how often it is made; the first attempt throws.
struct SlowService : Singleton<SlowService> {
  // Static, so the counts outlast an object whose constructor throws, and atomic because
  // constructors may run on different threads.
  static inline std::atomic<int> attempts{0};
  static inline std::atomic<int> made{0};
  int ready = 0;
  SlowService() {
    // The post-increment yields the old value: the first call sees 0 and throws before made is
    // raised, the second sees 1 and goes on.
    if (attempts++ == 0) throw std::runtime_error("not yet");
    // Holds construction open long enough for other threads to arrive in the middle of it. Since
    // ready is set only afterwards, a thread handed the object too early would read 0 instead of
    // 42.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready = 42;
    ++made;
  }
};

class BusTest : public tolvan::test::WorldTest {
 protected:
  // Sets dir as well as returning it, because TearDown needs the path again to delete the folder.
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    dir = tolvan::test::MakeTempDir("assets");
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Plain.json") << R"({"objects": [{"name": "Thing"}]})";
    return {dir};
  }
  void TearDown() override {
    // The base class tears down before the folder goes, so the asset files are still on disk while
    // the world is being closed.
    WorldTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  void SetUp() override {
    WorldTest::SetUp();
    // The pools are static and outlive a test. Records left by an earlier one would upset the
    // exact idle counts and the checks on which record comes back.
    ReferencePool::ClearAll();
  }
  EventCore<EventMsgArgs> bus;
};
}  // namespace

TEST_F(BusTest, MonoSingletonIsCreatedOnceNamedAfterItsClassAndSurvivesSceneLoads) {
  Service* a = Service::Instance();
  EXPECT_EQ(Service::Instance(), a);
  EXPECT_EQ(a->gameObject()->name, "Service");
  EXPECT_TRUE(a->gameObject()->keptAcrossLoads());
  // Loads the scene file written by ExtraAssetDirs. A failed load ends the test, since survival
  // would then prove nothing.
  ASSERT_TRUE(SceneManager::LoadScene("Plain"));
  RunFrames(1);
  EXPECT_EQ(Service::Instance(), a);
}

TEST_F(BusTest, SecondMonoSingletonComponentRemovesOnlyItself) {
  Service* first = Service::Instance();
  GameObject* other = GameObject::Create("Other");
  // The returned pointer is not kept, because the component removes itself. The lookup that
  // follows runs no frame in between, so the removal must already show.
  other->AddComponent<Service>();
  EXPECT_EQ(other->GetComponent<Service>(), nullptr);
  EXPECT_TRUE(other->alive()) << "the object stays";
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_EQ(first->awakeRuns, 1);
}

TEST_F(BusTest, DestroyedMonoSingletonReadsAsAbsentAndIsRecreated) {
  Service* first = Service::Instance();
  Destroy(first->gameObject());
  // Asked before a frame has run: a destroyed instance has to read as absent at once, not only
  // after the next update.
  EXPECT_EQ(Service::Existing(), nullptr);
  RunFrames(1);
  Service* second = Service::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->awakeRuns, 1);
}

TEST_F(BusTest, SingletonIsSharedAcrossThreads) {
  Counter* seen[4] = {};
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it while threads run. Each thread
  // writes only its own slot, so the array needs no lock, and it is read only after the joins.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&seen, i] { seen[i] = Counter::Instance(); });
  for (auto& t : threads) t.join();
  for (auto* p : seen) EXPECT_EQ(p, seen[0]);
}

// Many threads asking at once while the instance is being made: one is made,
// every thread gets it complete. A constructor that throws leaves none.
TEST_F(BusTest, SingletonIsMadeOnceAndSeenCompleteByThreadsAskingTogether) {
  // Uses up the one failing attempt on this thread. Nothing may ask for SlowService earlier in the
  // process, because the attempt counter is static and is 0 only once.
  EXPECT_THROW(SlowService::Instance(), std::runtime_error);
  constexpr int kThreads = 16;
  std::atomic<int> waiting{kThreads};
  std::vector<SlowService*> seen(kThreads, nullptr);
  std::vector<int> ready(kThreads, 0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // A starting gate: the count falls from 16 to 0 as threads arrive, and each spins until
      // then, so that all of them ask for the instance at nearly the same moment.
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      seen[i] = SlowService::Instance();
      ready[i] = seen[i]->ready;
    });
  }
  for (auto& t : threads) t.join();
  // The attempt that threw never reached ++made, so exactly one finished construction is counted
  // here.
  EXPECT_EQ(SlowService::made, 1);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_EQ(ready[i], 42) << "never a half-made object";
  }
}

TEST_F(BusTest, FireWithoutHandlersStillReturnsTheRecordToItsPool) {
  auto* rec = ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(7);
  // From here the record belongs to the pool. Only its address is used until Acquire hands it out
  // again.
  bus.Fire(rec);
  auto* again = ReferencePool::Acquire<EventMsgArgs_Money>();
  EXPECT_EQ(again, rec) << "the most recently released record comes back";
  EXPECT_EQ(again->Value, 7) << "a released record keeps its values until filled again";
  ReferencePool::Release(again);
}

TEST_F(BusTest, PoolsAreKeyedByExactType) {
  auto* money = ReferencePool::Acquire<EventMsgArgs_Money>();
  ReferencePool::Release(money);
  // The money record is the only idle one at this point, so a pool shared between types would hand
  // it back here.
  auto* result = ReferencePool::Acquire<EventMsgArgs_Result>();
  EXPECT_NE(static_cast<void*>(result), static_cast<void*>(money));
  ReferencePool::Release(result);
  EXPECT_EQ(ReferencePool::IdleCount(typeid(EventMsgArgs_Money)), 1);
  EXPECT_EQ(ReferencePool::IdleCount(typeid(EventMsgArgs_Result)), 1);
}

TEST_F(BusTest, OverfullPoolWarnsFromThe21stRelease) {
  LogCapture log;
  // Releases 1 to 20 are silent and 21, 22 and 23 each warn, which gives 3 lines. The records come
  // from new, so Release also takes ones that Acquire did not make.
  for (int i = 0; i < 23; ++i) ReferencePool::Release(new EventMsgArgs_Buff());
  EXPECT_EQ(log.Count("Warning! 引用池对象EventMsgArgs_Buff 数量超过 20"), 3);
  EXPECT_EQ(ReferencePool::IdleCount(typeid(EventMsgArgs_Buff)), 23) << "no upper bound";
}

TEST_F(BusTest, HandlersRunInOrderAndListsAreValuesDuringAFire) {
  std::vector<std::string> calls;
  auto late = EventCore<EventMsgArgs>::MakeHandler([&](EventMsgArgs*) { calls.push_back("late"); });
  // Declared before it is assigned, because the lambda captures it by reference and needs its own
  // handle to unregister itself.
  EventCore<EventMsgArgs>::HandlerRef self;
  self = EventCore<EventMsgArgs>::MakeHandler([&](EventMsgArgs*) {
    calls.push_back("self");
    bus.Unregister(1, self);
    bus.Register(1, late);
  });
  auto second = EventCore<EventMsgArgs>::MakeHandler([&](EventMsgArgs* a) {
    calls.push_back(a ? "second+record" : "second");
  });
  bus.Register(1, self);
  bus.Register(1, second);
  // The list is self, second when this fire starts and second, late when it ends. Without a record
  // the handlers receive null, hence "second" and not "second+record".
  bus.Fire(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "second"})) << "changes wait for the next fire";
  calls.clear();
  bus.Fire(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST_F(BusTest, UnregisterResults) {
  auto h = EventCore<EventMsgArgs>::MakeHandler([](EventMsgArgs*) {});
  auto other = EventCore<EventMsgArgs>::MakeHandler([](EventMsgArgs*) {});
  EXPECT_FALSE(bus.Unregister(3, h)) << "an id that never had a handler";
  bus.Register(3, h);
  bus.Register(3, h);
  EXPECT_TRUE(bus.Unregister(3, other)) << "known id, unknown handler: true, no change";
  int runs = 0;
  auto counting = EventCore<EventMsgArgs>::MakeHandler([&](EventMsgArgs*) { ++runs; });
  bus.Register(4, counting);
  bus.Register(4, counting);
  bus.Fire(4);
  EXPECT_EQ(runs, 2) << "registered twice, runs twice";
  // Takes away one of the two registrations, so the next fire raises runs from 2 to 3. The second
  // Unregister empties the list.
  bus.Unregister(4, counting);
  bus.Fire(4);
  EXPECT_EQ(runs, 3);
  bus.Unregister(4, counting);
  EXPECT_FALSE(bus.HasHandlers(4)) << "an emptied list removes the id";
}

TEST_F(BusTest, HandlerThatThrowsEndsTheFireAndKeepsTheRecord) {
  int later = 0;
  // 2 is the id of EventMsgArgs_Money, so firing that record reaches both of these handlers in the
  // order they were registered.
  bus.Register(2, EventCore<EventMsgArgs>::MakeHandler([](EventMsgArgs*) { throw std::runtime_error("boom"); }));
  bus.Register(2, EventCore<EventMsgArgs>::MakeHandler([&](EventMsgArgs*) { ++later; }));
  auto* rec = ReferencePool::Acquire<EventMsgArgs_Money>();
  EXPECT_THROW(bus.Fire(rec), std::runtime_error);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(ReferencePool::IdleCount(typeid(EventMsgArgs_Money)), 0);
  // The exception left Fire before the record was released, so it is still owned here and has to
  // be deleted by hand.
  delete rec;
}

// The ids are compared with literal numbers, so reordering or inserting enum values makes this
// fail. It needs no world, as the records are plain temporaries.
TEST(EventMsgIds, KeepTheirNumbers) {
  EXPECT_EQ(EventMsgArgs_EnterGame().ID(), 0);
  EXPECT_EQ(EventMsgArgs_Money().ID(), 2);
  EXPECT_EQ(EventMsgArgs_Result().ID(), 3);
  EXPECT_EQ(static_cast<int>(EventMsgID::MonsterFlyEnd), 4);
  EXPECT_EQ(EventMsgArgs_Revive().ID(), 6);
  EXPECT_EQ(EventMsgArgs_Buff().ID(), 7);
  EXPECT_EQ(EventMsgArgs_GetGold().ID(), 8);
  EXPECT_EQ(EventMsgArgs_Museum().ID(), 9);
  EXPECT_EQ(EventMsgArgs_EnterThreatGame().ID(), 10);
}
