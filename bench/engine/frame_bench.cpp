// Cost of the frame loop with many behaviours and routines, and of copying
// a template. Allocation counters must read 0 per frame once warm.

#include <benchmark/benchmark.h>

#include "bench/support/Allocations.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Template.h"
#include "engine/object/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {
// Measures two engine costs: running frames with many behaviours and routines, and copying an
// object template. Spinner is the small component both measurements use, added directly in the
// first and named in JSON in the second. Each benchmark starts the application through Setup,
// prepares its objects outside the timed loop and shuts the application down at the end.
class Spinner : public Behaviour {
  TOLVAN_COMPONENT(Spinner, Behaviour)
 public:
  float speed = 90;
  TOLVAN_FIELDS(speed)
  void Update() override { angle += speed * Time::deltaTime(); }
  float angle = 0;
};
// The template names this component by the text "Spinner", so it has to be registered under that
// name.
TOLVAN_REGISTER_COMPONENT(Spinner)

Routine Ticker(int* counter) {
  for (;;) {
    co_await NextFrame();
    ++*counter;
    // At 1/60 s per frame this wait spans about three frames, so most frames resume only some of
    // the routines.
    co_await WaitForSeconds(0.05f);
  }
}

void Setup() {
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench";
  s.consoleLevel = LogLevel::Error;
  std::string error;
  Application::Initialise(s, &error);
}

void BM_FrameLoop(benchmark::State& state) {
  Setup();
  const int behaviours = static_cast<int>(state.range(0));
  const int routines = static_cast<int>(state.range(1));
  int counter = 0;
  std::vector<Spinner*> spinners;
  for (int i = 0; i < behaviours; ++i) {
    GameObject* go = GameObject::Create("s");
    spinners.push_back(go->AddComponent<Spinner>());
  }
  // Deals routines out in turn: with 1000 spinners and 100 routines, the first 100 get one each.
  // At least one behaviour is needed, or the remainder divides by zero.
  for (int i = 0; i < routines; ++i) spinners[static_cast<size_t>(i) % spinners.size()]->StartCoroutine(Ticker(&counter));
  // Ten frames cover about 0.17 s, longer than the 0.05 s wait, so the routines have been through
  // it before allocations are counted.
  for (int i = 0; i < 10; ++i) FrameLoop::RunFrame(1.0 / 60.0);  // warm
  long long before = tolvan::bench::AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    FrameLoop::RunFrame(1.0 / 60.0);
    ++frames;
  }
  long long allocs = tolvan::bench::AllocationCount() - before;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  // An inverted rate gives time per behaviour update: a 50 microsecond frame with 1000 behaviours
  // reads as 50 ns.
  state.counters["ns_per_behaviour"] =
      benchmark::Counter(static_cast<double>(frames) * behaviours, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(counter);
  Application::Shutdown();
}
BENCHMARK(BM_FrameLoop)->Args({1000, 100})->Unit(benchmark::kMicrosecond);

// A template of 50 objects with 100 components (2 per object), copied.
void BM_InstantiateTemplate(benchmark::State& state) {
  Setup();
  Json root = {{"name", "root"}, {"children", Json::array()}};
  Json* parent = &root;
  for (int i = 0; i < 49; ++i) {
    Json child = {{"name", "n" + std::to_string(i)},
                  {"components", Json::array({{{"type", "Spinner"}, {"speed", i}}, {{"type", "Camera"}}})}};
    (*parent)["children"].push_back(child);
    // Every seventh child becomes the parent of those that follow, giving a chain seven levels
    // deep below the root. The pointer stays valid because nothing more is added to the array it
    // points into.
    if (i % 7 == 6) parent = &(*parent)["children"].back();
  }
  root["components"] = Json::array({{{"type", "Spinner"}}, {{"type", "Spinner"}}});
  std::string error;
  GameObject* t = BuildTemplate(root, &error);
  if (!t) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    GameObject* copy = Instantiate(t);
    benchmark::DoNotOptimize(copy);
    // Removing the copy is left out of the timing, and doing it each round keeps the world from
    // growing.
    state.PauseTiming();
    DestroyImmediate(copy);
    World::Get().FlushDestroyed();
    state.ResumeTiming();
  }
  Application::Shutdown();
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);
}  // namespace


