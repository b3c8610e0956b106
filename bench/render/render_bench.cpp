// Frame time of the window under Mesa's software renderer at 540 x 960: a
// full track of 300 boxes, 55 animated members and a full-screen UI (a
// panel, a progress bar, buttons with icons and labels). Reports the median
// and the worst frame and the draw calls of a frame. Each frame is the
// whole engine frame (updates, draw list, drawing) plus waiting for the GPU.
// BM_WindowSquadFrame draws the same track and UI with the squad's real
// members: the "Run" body of a skin's template ("Player/monster_N"), its
// mesh and material as the game loads them.
//
//   bench/render/run-under-xvfb.sh build/rel/bench/render/bench_render

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/app/Application.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/Resources.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Template.h"
#include "engine/render/DepthFogEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

namespace {

// Moves every member's animation on, as the member animation player does.
class BenchAnimator : public Behaviour {
  TOLVAN_COMPONENT(BenchAnimator, Behaviour)
 public:
  float phase = 0;
  float animLen = 0.8f;
  void Update() override {
    phase += 1.0f / 60.0f;
    if (phase > animLen) phase -= animLen;
    block_.SetFloat("_Progress", phase / animLen);
    if (auto* r = GetComponent<MeshRenderer>()) r->SetPropertyBlock(block_);
  }

 private:
  MaterialPropertyBlock block_;
};
TOLVAN_REGISTER_COMPONENT(BenchAnimator)

Json Rt(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 pos) {
  auto v = [](Vector2 p) { return Json{{"x", p.x}, {"y", p.y}}; };
  return Json{{"type", "RectTransform"}, {"anchorMin", v(anchorMin)}, {"anchorMax", v(anchorMax)}, {"pivot", v(pivot)},
              {"sizeDelta", v(size)}, {"anchoredPosition", v(pos)}};
}

Json ScreenUi() {
  Json children = Json::array();
  children.push_back({{"name", "Panel"},
                      {"transform", Rt({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})},
                      {"components", Json::array({{{"type", "Image"}, {"color", "#10203040"}}})}});
  children.push_back({{"name", "Progress"},
                      {"transform", Rt({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {440, 36}, {0, -60})},
                      {"components", Json::array({{{"type", "Image"}, {"color", "#40D060"}, {"imageType", 3},
                                                   {"fillMethod", 0}, {"fillAmount", 0.6}}})}});
  children.push_back({{"name", "Level"},
                      {"transform", Rt({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {300, 50}, {0, -110})},
                      {"components", Json::array({{{"type", "Text"}, {"text", "LEVEL 12"}, {"fontSize", 36},
                                                   {"alignment", 4}}})}});
  for (int i = 0; i < 12; ++i) {
    float x = (i % 3 - 1) * 170.0f, y = 200.0f + static_cast<float>(i / 3) * 110.0f;
    Json button = {{"name", "Button" + std::to_string(i)},
                   {"transform", Rt({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {150, 90}, {x, y})},
                   {"components", Json::array({{{"type", "Image"}, {"color", "#FFB030"}}})},
                   {"children", Json::array({{{"name", "Label"},
                                              {"transform", Rt({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})},
                                              {"components", Json::array({{{"type", "Text"}, {"text", "Item " + std::to_string(i)},
                                                                           {"fontSize", 26}, {"alignment", 4},
                                                                           {"color", "#202020"}}})}}})}};
    children.push_back(button);
  }
  return {{"name", "Screen"},
          {"transform", Rt({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})},
          {"components", Json::array({{{"type", "Canvas"}}})},
          {"children", children}};
}

// The "Run" child of "Player/monster_<skin>" built on its own (the member's
// game components are not part of the engine), as a template to copy.
GameObject* SkinRunBody(int skin) {
  auto file = Assets::Find("Player/monster_" + std::to_string(skin), {".json"});
  std::string error;
  auto json = file ? Assets::ReadJsonFile(*file, &error) : nullptr;
  if (!json || !json->contains("children")) return nullptr;
  for (const auto& child : (*json)["children"])
    if (child.value("name", "") == "Run") return BuildTemplate(Json(child), &error);
  return nullptr;
}

void BuildScene(int boxes, int members, bool ui, int skin = 0) {
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.62f, 0.83f, 1, 1};
  RenderSettings::fogEndDistance = 300;
  RenderSettings::skybox().SetColor("_Tint", {0.43f, 0.78f, 1, 1});

  auto* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 12, -14});
  cam->transform()->SetEulerAngles({35, 0, 0});
  cam->AddComponent<Camera>()->farClipPlane = 400;
  auto* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  GameObject::Create("Effects")->AddComponent<DepthFogEffect>();

  auto road = std::make_shared<Material>();
  road->color = {0.85f, 0.85f, 0.9f, 1};
  auto wall = std::make_shared<Material>();
  wall->color = {0.3f, 0.55f, 0.95f, 1};
  for (int i = 0; i < boxes; ++i) {
    auto* box = GameObject::Create("Box");
    box->transform()->SetPosition({static_cast<float>(i % 3 - 1) * 1.6f, i % 7 == 0 ? 0.8f : 0.0f, static_cast<float>(i / 3) * 1.6f});
    box->transform()->SetLocalScale({1.5f, 0.3f, 1.5f});
    box->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Cube);
    box->AddComponent<MeshRenderer>()->material = i % 7 == 0 ? wall : road;
  }
  // The members: capsules with a plain member material, or (skin > 0) the
  // running body of that skin's member template.
  GameObject* body = skin > 0 ? SkinRunBody(skin) : nullptr;
  auto member = std::make_shared<Material>("member");
  member->color = {1, 0.6f, 0.1f, 1};
  member->SetFloat("_AnimLen", 0.8f);
  member->SetFloat("_Motion", 1);
  for (int i = 0; i < members; ++i) {
    GameObject* m = body ? Instantiate(body) : GameObject::Create("Member");
    m->transform()->SetPosition({static_cast<float>(i % 5) * 0.7f - 1.4f, 1.0f + static_cast<float>(i / 5) * 0.0f,
                                 2.0f + static_cast<float>(i / 5) * 0.7f});
    auto* animator = m->AddComponent<BenchAnimator>();
    animator->phase = static_cast<float>(i) * 0.037f;
    if (body) {
      animator->animLen = m->GetComponent<MeshRenderer>()->material->GetFloat("_AnimLen");
      continue;
    }
    m->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    m->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(PrimitiveType::Capsule);
    m->AddComponent<MeshRenderer>()->material = member;
  }
  if (!ui) return;
  std::string error;
  if (GameObject* screen = BuildTemplate(ScreenUi(), &error)) Instantiate(screen);
}

void RunWindowFrames(benchmark::State& state, int boxes, int members, bool ui, int skin) {
  if (!WindowDisplayAvailable()) {
    state.SkipWithError("no display: run it with bench/render/run-under-xvfb.sh");
    return;
  }
  AppSettings settings;
  settings.dataDir = std::filesystem::temp_directory_path() / "tolvan-render-bench";
  settings.assetDirs = {std::filesystem::path(TOLVAN_SOURCE_DIR) / "assets"};
  settings.seed = 1;
  settings.consoleLevel = LogLevel::Error;
  std::string error;
  if (!Application::Initialise(settings, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  WindowOptions o;
  o.vsync = false;
  o.framesPerSecond = 0;
  o.audio = false;
  auto window = CreateWindowPlatform(o);
  if (!window->Init(&error)) {
    state.SkipWithError(error.c_str());
    Application::Shutdown();
    return;
  }
  BuildScene(boxes, members, ui, skin);
  for (int i = 0; i < 20; ++i) FrameLoop::RunFrame(1.0 / 60.0);  // uploads, shader warm-up

  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    FrameLoop::RunFrame(1.0 / 60.0);
    window->WaitForGpu();
    double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms.push_back(d);
    state.SetIterationTime(d / 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
  state.counters["draw_calls"] = window->stats().drawCalls;
  state.counters["batches"] = window->stats().batches;
  state.counters["instances"] = window->stats().instances;
  state.counters["ui_items"] = window->stats().uiItems;
  window->Shutdown();
  Application::Shutdown();
}
void BM_WindowFrame(benchmark::State& state) {
  RunWindowFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0, 0);
}

void BM_WindowSquadFrame(benchmark::State& state) {
  RunWindowFrames(state, 300, static_cast<int>(state.range(0)), true, static_cast<int>(state.range(1)));
}

// The whole scene first, then its parts alone (boxes, members, UI) to see
// what costs what.
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"boxes", "members", "ui"})
    ->Args({300, 55, 1})
    ->Args({300, 0, 0})
    ->Args({0, 55, 0})
    ->Args({0, 0, 1})
    ->Args({0, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

// A full squad (55) and twice that: skin 1 has the most triangles, skin 5 the fewest.
BENCHMARK(BM_WindowSquadFrame)
    ->ArgNames({"members", "skin"})
    ->Args({55, 1})
    ->Args({110, 1})
    ->Args({110, 5})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
