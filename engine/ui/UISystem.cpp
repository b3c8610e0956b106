#include "engine/ui/UISystem.h"

#include "engine/app/FrameLoop.h"
#include "engine/app/Modules.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GUI.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

void UISystem::Refresh() {
  for (Canvas* c : Canvas::ActiveCanvases())
    if (c->isRootCanvas()) c->UpdatePlacement();
  LayoutRebuilder::RebuildAll();
  UIDrawList::Rebuild();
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
void Install() {
  FrameLoop::AddHook(FrameStage::UI, [] { UISystem::UIStep(); });
  FrameLoop::AddHook(FrameStage::Render, [] { UISystem::RenderStep(); });
}
}  // namespace

}  // namespace engine

TOLVAN_ENGINE_MODULE(UI, engine::Install, engine::UISystem::Reset)
