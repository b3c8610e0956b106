// CPU cost of working out a frame's draw list (no display needed): the
// benchmark scene's 300 boxes and 55 animated members under one camera.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Builds the scene once, untimed, then each iteration gives every member a new animation progress
// and rebuilds the draw list. The property updates are therefore part of the measured time, while
// no engine frame is run.
void BM_DrawListBuild(benchmark::State& state) {
  AppSettings settings;
  settings.dataDir = std::filesystem::temp_directory_path() / "tolvan-drawlist-bench";
  settings.seed = 1;
  settings.consoleLevel = LogLevel::Error;
  std::string error;
  if (!Application::Initialise(settings, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // No window is opened here to give a size, so it is set by hand before the list is built.
  Screen::SetSize(540, 960);
  auto* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 12, -14});
  cam->transform()->SetEulerAngles({35, 0, 0});
  cam->AddComponent<Camera>()->farClipPlane = 400;
  auto road = std::make_shared<Material>();
  auto wall = std::make_shared<Material>();
  for (int i = 0; i < 300; ++i) {
    auto* box = GameObject::Create("Box");
    // Integer division makes rows of three: box 4 lands at x 0, z 1.6, and the last, box 299, at x
    // 1.6, z 158.4.
    box->transform()->SetPosition({static_cast<float>(i % 3 - 1) * 1.6f, 0, static_cast<float>(i / 3) * 1.6f});
    box->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
    // Boxes 0, 7, 14 and so on take the second material, 43 of the 300, so the two materials are
    // interleaved along the track.
    box->AddComponent<MeshRenderer>()->material = i % 7 == 0 ? wall : road;
  }
  auto member = std::make_shared<Material>("member");
  member->SetFloat("_AnimLen", 0.8f);
  std::vector<MeshRenderer*> members;
  for (int i = 0; i < 55; ++i) {
    auto* m = GameObject::Create("Member");
    m->transform()->SetPosition({static_cast<float>(i % 5) * 0.7f - 1.4f, 1, 2.0f + static_cast<float>(i / 5) * 0.7f});
    m->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Capsule);
    members.push_back(m->AddComponent<MeshRenderer>());
    members.back()->material = member;
  }
  DrawList list;
  MaterialPropertyBlock block;
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    for (size_t i = 0; i < members.size(); ++i) {
      // The offset keeps members out of step, and fmod wraps the sum below 1: in the first
      // iteration member 54 gets 0.017 + 1.62, wrapped to about 0.637.
      block.SetFloat("_Progress", std::fmod(t + static_cast<float>(i) * 0.03f, 1.0f));
      members[i]->SetPropertyBlock(block);
    }
    list.Build();
    benchmark::DoNotOptimize(list.instances().data());
  }
  // These describe the last build only.
  state.counters["batches"] = list.stats().batches;
  state.counters["instances"] = list.stats().instances;
  Application::Shutdown();
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
