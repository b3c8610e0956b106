// Frame cost of a running squad (its members animating, the camera
// following, the controller moving on a floor), with and without a drag.
// Once the pools are warm a frame must not allocate: allocs_per_frame reads
// 0. BM_SquadRunWithScreens keeps the screen root (its canvas and the count
// label) to show what the screens' per-frame work adds on top.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "bench/support/Allocations.h"
#include "core/Pool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/GameMain.h"
#include "ui/UIRoot.h"
#include "units/Player.h"

using namespace engine;

namespace {

Player* BuildScene(int members) {
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench-units";
  s.assetDirs = {std::filesystem::path(TOLVAN_SOURCE_DIR) / "assets"};
  s.seed = 1;
  s.consoleLevel = LogLevel::Error;
  std::string error;
  Application::Initialise(s, &error);
  Input::Reset();
  Physics::SetGravity({0, -35, 0});
  TableDataMgr::Instance()->Init();
  User::Instance();
  SoundExtension::BatchCreateGroup(SoundMgr::Instance());

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 12, -14});
  cam->transform()->SetEulerAngles({35, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* floor = GameObject::Create("Floor");
  auto* box = floor->AddComponent<BoxCollider>();
  box->center = {0, -0.5f, 500000};
  box->size = {40, 1, 1000000};

  GameObject* go = Pool::Instance()->Get("Player/player_1");
  go->transform()->SetParent(GameMain::Instance()->transform(), false);
  Player* player = go->GetComponent<Player>();
  UnitData data;
  data.Speed = PlayerDefine::Speed;
  player->SetData(data, {0, 0.1f, 2}, {0, 0, 1000000});
  player->Init(false);
  player->ChangeTeam(members - 1);
  player->GameStart();
  return player;
}

// The finger: with drag it sweeps slowly left and right (leaning the squad
// now and then). Fed at the input stage of each frame, as a platform does.
struct Finger {
  bool drag = false;
  long frame = 0;
} g_finger;

void FeedFinger() {
  if (!g_finger.drag) return;
  float x = 540 + 300 * std::sin(static_cast<float>(g_finger.frame) * 0.02f);
  if (g_finger.frame == 0) Input::PointerDown({x, 600});
  else Input::PointerMove({x, 600});
}

void Frame(long frame) {
  g_finger.frame = frame;
  FrameLoop::RunFrame(1.0 / 60.0);
}

void Run(benchmark::State& state, bool keepScreens) {
  const int members = static_cast<int>(state.range(0));
  const bool drag = state.range(1) != 0;
  Player* player = BuildScene(members);
  g_finger.drag = drag;
  FrameLoop::AddHook(FrameStage::Input, FeedFinger);
  if (!keepScreens)
    if (UIRoot* ui = UIRoot::Existing()) DestroyImmediate(ui->gameObject());
  long frame = 0;
  // Warm: the member fly-ups finish, every pool and scratch buffer has grown.
  for (; frame < 600; ++frame) Frame(frame);
  long long before = tolvan::bench::AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    Frame(frame++);
    ++frames;
  }
  long long allocs = tolvan::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["members"] = player->MonsterCount();
  benchmark::DoNotOptimize(player->transform()->position());
  Application::Shutdown();
}
void BM_SquadRun(benchmark::State& state) { Run(state, false); }
void BM_SquadRunWithScreens(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_SquadRun)
    ->ArgNames({"members", "drag"})
    ->Args({1, 0})
    ->Args({30, 0})
    ->Args({55, 0})
    ->Args({55, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SquadRunWithScreens)->ArgNames({"members", "drag"})->Args({55, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
