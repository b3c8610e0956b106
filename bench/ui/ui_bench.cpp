// Cost of the UI each frame: canvas placement, layout, the draw list and
// pointer routing, for the example screen plus a list of 100 rows (an image
// and a label each), and the draw list alone.
//   BM_UIFrame             a headless frame: nothing draws, so the draw list
//                          is only marked out of date
//   BM_UIFrameDrawn        a frame whose draw list is then read, as the
//                          window does before drawing
//   BM_UIDrawListRebuild   the draw list alone
// allocs_per_frame: heap allocations per frame (or rebuild) once warm; all
// read 0.

#include <benchmark/benchmark.h>

#include "bench/support/Allocations.h"
#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Resources.h"
#include "engine/object/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

bool Setup(std::string* error) {
  AppSettings s;
  s.dataDir = std::filesystem::temp_directory_path() / "tolvan-bench";
  s.assetDirs = {std::filesystem::path(TOLVAN_SOURCE_DIR) / "assets"};
  s.consoleLevel = LogLevel::Error;
  if (!Application::Initialise(s, error)) return false;
  GameObject* canvas = GameObject::CreateWith("Canvas", std::make_unique<RectTransform>());
  canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1;
  canvas->AddComponent<Canvas>();
  const GameObject* screen = Resources::LoadPrefab("UI/ExampleUI");
  if (!screen) {
    *error = "UI/ExampleUI is missing";
    return false;
  }
  Instantiate(screen, canvas->transform());
  GameObject* list = GameObject::CreateWith("List", std::make_unique<RectTransform>());
  list->transform()->SetParent(canvas->transform(), false);
  static_cast<RectTransform*>(list->transform())->SetSizeDelta({800, 1800});
  list->AddComponent<VerticalLayoutGroup>()->spacing = 4;
  for (int i = 0; i < 100; ++i) {
    GameObject* row = GameObject::CreateWith("Row", std::make_unique<RectTransform>());
    row->transform()->SetParent(list->transform(), false);
    static_cast<RectTransform*>(row->transform())->SetSizeDelta({800, 60});
    row->AddComponent<Image>();
    GameObject* label = GameObject::CreateWith("Label", std::make_unique<RectTransform>());
    label->transform()->SetParent(row->transform(), false);
    static_cast<RectTransform*>(label->transform())->SetSizeDelta({700, 50});
    Text* t = label->AddComponent<Text>();
    t->fontSize = 32;
    t->SetText("Row " + std::to_string(i) + ": 1250 QVT");
  }
  // Warm: frames run, and the draw list built once (the labels' first
  // layout, the list's slots and buffers), as the first drawn frame does.
  for (int i = 0; i < 10; ++i) FrameLoop::RunFrame(1.0 / 60.0);
  benchmark::DoNotOptimize(UIDrawList::Current().items().data());
  return true;
}

void RunFrames(benchmark::State& state, bool drawn) {
  std::string error;
  if (!Setup(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  long long before = tolvan::bench::AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    FrameLoop::RunFrame(1.0 / 60.0);
    if (drawn) benchmark::DoNotOptimize(UIDrawList::Current().items().data());
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(tolvan::bench::AllocationCount() - before) / static_cast<double>(frames);
  state.counters["draw_items"] = static_cast<double>(UIDrawList::Current().items().size());
  Application::Shutdown();
}
void BM_UIFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_UIFrameDrawn(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIFrameDrawn)->Unit(benchmark::kMicrosecond);

void BM_UIDrawListRebuild(benchmark::State& state) {
  std::string error;
  if (!Setup(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  long long before = tolvan::bench::AllocationCount();
  long long rebuilds = 0;
  for (auto _ : state) {
    UIDrawList::Rebuild();
    benchmark::DoNotOptimize(UIDrawList::Current().items().data());
    ++rebuilds;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(tolvan::bench::AllocationCount() - before) / static_cast<double>(rebuilds);
  Application::Shutdown();
}
BENCHMARK(BM_UIDrawListRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
