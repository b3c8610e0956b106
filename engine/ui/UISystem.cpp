#include "engine/ui/UISystem.h"

#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

void UISystem::Refresh() {
  // The canvases go into a buffer kept between frames (taken out while in
  // use, in case a placement refreshes again).
  static std::vector<Canvas*> spare;
  std::vector<Canvas*> canvases;
  canvases.swap(spare);
  Canvas::ActiveCanvases(canvases);
  for (Canvas* c : canvases)
    if (c->isRootCanvas()) c->UpdatePlacement();
  canvases.clear();
  spare.swap(canvases);
  LayoutRebuilder::RebuildAll();
  UIDrawList::MarkStale();
}

void UISystem::UIStep() {
  GUI::BeginFrame();
  Refresh();
  EventSystem::current().Process();
}

void UISystem::RenderStep() { Refresh(); }

void UISystem::Reset() {
  EventSystem::current().Reset();
  GUI::BeginFrame();
  UIDrawList::Clear();
}

namespace {
void InstallUI() {
  FrameLoop::AddHook(FrameStage::UI, [] { UISystem::UIStep(); });
  FrameLoop::AddHook(FrameStage::Render, [] { UISystem::RenderStep(); });
}
}  // namespace

}  // namespace engine

TOLVAN_ENGINE_MODULE(UI, engine::InstallUI, engine::UISystem::Reset)
