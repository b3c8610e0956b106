/*
 * Keeps the hooks of all stages in one list and runs a frame as a fixed sequence of hook stages
 * mixed with World and routine calls. Time advances before anything else, so input, updates and
 * drawing work with the new frame's time. Modules add their hooks at start-up, and Application
 * clears the list at both ends of a run.
 */
#include "engine/app/FrameLoop.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/object/World.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
struct Hook {
  int id;
  FrameStage stage;
  std::function<void()> fn;
};
std::vector<Hook>& Hooks() {
  static std::vector<Hook> h;
  return h;
}
// Ids are not started again by ClearHooks, so an id kept from an earlier run cannot remove a newer
// hook.
int g_nextId = 1;

void RunStage(FrameStage stage) {
  auto& hooks = Hooks();
  for (size_t i = 0; i < hooks.size(); ++i)
    if (hooks[i].stage == stage) hooks[i].fn();
}
}  // namespace

void FrameLoop::RunFrame(double realDelta) {
  Time::Advance(realDelta);
  World& world = World::Get();

  Input::BeginFrame();
  RunStage(FrameStage::Input);
  RunStage(FrameStage::UI);
  RunStage(FrameStage::Physics);
  world.RunStarts();
  world.RunUpdates();
  RoutineScheduler::Get().ResumeDue();
  RunStage(FrameStage::Tweens);
  world.RunLateUpdates();
  RunStage(FrameStage::Http);
  // Comes after the HTTP stage, so objects destroyed while a response is delivered are flushed
  // before this frame is drawn.
  world.FlushDestroyed();
  world.RunOnGUI();
  RunStage(FrameStage::Render);
}

int FrameLoop::AddHook(FrameStage stage, std::function<void()> hook) {
  int id = g_nextId++;
  Hooks().push_back({id, stage, std::move(hook)});
  return id;
}

void FrameLoop::RemoveHook(int id) {
  auto& h = Hooks();
  h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& x) { return x.id == id; }), h.end());
}

void FrameLoop::ClearHooks() { Hooks().clear(); }

}  // namespace engine
