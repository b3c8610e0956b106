#pragma once
// Engine modules (physics, tweens, audio, HTTP, ...) install their frame
// loop hooks here. Application::Initialise installs every registered module
// and Application::Shutdown removes all hooks, so each run (and each test)
// starts with exactly one set.
//
//   static void InstallPhysics() { FrameLoop::AddHook(FrameStage::Physics, [] { PhysicsWorld::Step(); }); }
//   TOLVAN_ENGINE_MODULE(Physics, InstallPhysics)   // in a .cpp file
//
// A module may also register a reset function (run at Shutdown) to drop
// its state between runs.

#include <functional>

namespace engine {

class Modules {
 public:
  static bool Register(const char* name, void (*install)(), void (*reset)() = nullptr);
  static void InstallAll();
  static void ResetAll();
};

}  // namespace engine

#define TOLVAN_ENGINE_MODULE(Name, ...) \
  namespace {                           \
  const bool tolvan_module_##Name = ::engine::Modules::Register(#Name, __VA_ARGS__); \
  }
