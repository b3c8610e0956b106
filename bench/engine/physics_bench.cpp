// Cost of a physics step with a squad of 55 members running along a track
// of 300 solid boxes and 150 thin triggers, and of the squad's controller
// move. The Level cases do the same on a track like a level's: about 2,000
// static boxes along z 0..1500 (road, rails, steps, 300 thin triggers and a
// floor under all of it) and 55 member trigger capsules. Allocation
// counters must read 0 per step once warm.

#include <benchmark/benchmark.h>

#include "bench/support/Allocations.h"
#include "engine/app/Application.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/object/World.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

long g_enters = 0;

class EnterCounter : public Behaviour {
  TOLVAN_COMPONENT(EnterCounter, Behaviour)
 public:
  void OnTriggerEnter(Collider&) override { ++g_enters; }
};

struct Track {
  GameObject* squad = nullptr;
  CharacterController* cc = nullptr;
  float lap = 295;  // where the squad is placed back at z 0
};

void Initialise() {
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench";
  s.consoleLevel = LogLevel::Error;
  std::string error;
  Application::Initialise(s, &error);
  Physics::SetGravity({0, -35, 0});
}

GameObject* StaticBox(const char* name, Vector3 pos, Vector3 size, bool trigger) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  return go;
}

// The squad's root: controller, rigid body and capsule, tagged "Player".
GameObject* SquadRoot(Track& t) {
  t.squad = GameObject::Create("Squad");
  t.squad->SetTag("Player");
  t.cc = t.squad->AddComponent<CharacterController>();
  t.cc->radius = 0.3f;
  t.cc->height = 1;
  t.cc->center = {0, 0.5f, 0};
  t.cc->slopeLimit = 80;
  t.squad->AddComponent<Rigidbody>();
  auto* cap = t.squad->AddComponent<CapsuleCollider>();
  cap->radius = 0.3f;
  cap->height = 1;
  cap->center = {0, 0.5f, 0};
  return t.squad;
}

Track Build() {
  Initialise();
  for (int i = 0; i < 300; ++i) {  // road tiles, with a few side walls among them
    GameObject* box = GameObject::Create("Road");
    box->transform()->SetPosition({(i % 10 == 0) ? 3.0f : 0.0f, -0.5f, static_cast<float>(i)});
    box->AddComponent<BoxCollider>()->size = {i % 10 == 0 ? 1.0f : 6.0f, 1, 1};
  }
  for (int i = 0; i < 150; ++i) {
    GameObject* gate = GameObject::Create("Gate");
    gate->transform()->SetPosition({0, 1.5f, 2.0f * i + 1});
    auto* box = gate->AddComponent<BoxCollider>();
    box->size = {4, 3, 0.1f};
    box->isTrigger = true;
    gate->AddComponent<EnterCounter>();
  }
  Track t;
  SquadRoot(t);
  for (int k = 0; k < 55; ++k) {
    GameObject* m = GameObject::Create("Member");
    m->SetTag("Monster");
    m->transform()->SetParent(t.squad->transform(), false);
    m->transform()->SetLocalPosition({0, static_cast<float>(k), 0});
    auto* box = m->AddComponent<BoxCollider>();
    box->size = {0.5f, 0.9f, 0.5f};
    box->isTrigger = true;
  }
  return t;
}

// 2,000 statics along z 0..1500: 300 road tiles, 600 rails, 800 steps
// beside the lane, 300 thin triggers across it, and one floor 1,000,000
// long under everything. Members are trigger capsules in a block of 5 x 11.
Track BuildLevel() {
  Initialise();
  StaticBox("Floor", {0, -2, 0}, {40, 1, 1000000}, false);
  for (int i = 0; i < 300; ++i) {
    float z = 2.5f + 5.0f * i;
    StaticBox("Road", {0, -0.5f, z}, {6, 1, 5}, false);
    StaticBox("Rail", {-3.25f, 0.5f, z}, {0.5f, 1, 5}, false);
    StaticBox("Rail", {3.25f, 0.5f, z}, {0.5f, 1, 5}, false);
    GameObject* gate = StaticBox("Gate", {0, 1.5f, z + 1.3f}, {4, 3, 0.1f}, true);
    gate->AddComponent<EnterCounter>();
  }
  for (int i = 0; i < 800; ++i) {
    float side = i % 2 == 0 ? -2.5f : 2.5f;
    StaticBox("Step", {side, 0.25f, 1.875f * i + 0.9f}, {0.4f, 0.5f, 0.4f}, false);
  }
  Track t;
  t.lap = 1495;
  SquadRoot(t);
  for (int k = 0; k < 55; ++k) {
    GameObject* m = GameObject::Create("Member");
    m->SetTag("Monster");
    m->transform()->SetParent(t.squad->transform(), false);
    m->transform()->SetLocalPosition({-1.0f + 0.5f * (k % 5), 0, -2.0f + 0.4f * (k / 5)});
    auto* cap = m->AddComponent<CapsuleCollider>();
    cap->radius = 0.2f;
    cap->height = 0.9f;
    cap->center = {0, 0.5f, 0};
    cap->isTrigger = true;
  }
  return t;
}

void Advance(Track& t, bool byController) {
  constexpr float kDt = 1.0f / 60;
  Time::Advance(kDt);
  Transform* root = t.squad->transform();
  if (root->position().z > t.lap) root->SetPosition({0, 0, 0});  // a new lap: a teleport
  if (byController) t.cc->SimpleMove({0, 0, 17});
  else root->SetPosition(root->position() + Vector3{0, 0, 17 * kDt});
}

void BM_PhysicsStep(benchmark::State& state) {
  Track t = state.range(0) ? BuildLevel() : Build();
  for (int i = 0; i < 1200; ++i) {  // warm: more than a lap of the short track
    Advance(t, false);
    Physics::Step(1.0f / 60);
  }
  long long before = tolvan::bench::AllocationCount();
  long long steps = 0;
  long enters = g_enters;
  for (auto _ : state) {
    state.PauseTiming();
    Advance(t, false);
    state.ResumeTiming();
    Physics::Step(1.0f / 60);
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(tolvan::bench::AllocationCount() - before) / steps;
  state.counters["enters_per_step"] = static_cast<double>(g_enters - enters) / steps;
  Application::Shutdown();
}
BENCHMARK(BM_PhysicsStep)->ArgName("level")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ControllerMove(benchmark::State& state) {
  Track t = state.range(0) ? BuildLevel() : Build();
  for (int i = 0; i < 1200; ++i) {
    Advance(t, true);
    Physics::Step(1.0f / 60);
  }
  long long before = tolvan::bench::AllocationCount();
  long long moves = 0;
  for (auto _ : state) {
    Advance(t, true);
    ++moves;
  }
  state.counters["allocs_per_move"] = static_cast<double>(tolvan::bench::AllocationCount() - before) / moves;
  Application::Shutdown();
}
BENCHMARK(BM_ControllerMove)->ArgName("level")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
