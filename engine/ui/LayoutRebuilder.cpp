#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

void FitSizes(Transform* t) {
  if (!t->gameObject()->activeInHierarchy()) return;
  for (Transform* c : t->children())
    if (c->alive()) FitSizes(c);
  if (auto* f = t->gameObject()->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->SetLayout();
}

void PlaceChildren(Transform* t) {
  if (!t->gameObject()->activeInHierarchy()) return;
  if (auto* g = t->gameObject()->GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout();
  for (Transform* c : t->children())
    if (c->alive()) PlaceChildren(c);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!IsAlive(root)) return;
  FitSizes(root);
  PlaceChildren(root);
}

void LayoutRebuilder::RebuildAll() {
  // The canvases go into a buffer kept between frames (taken out while in
  // use, so a layout that rebuilds everything again gets one of its own).
  static std::vector<Canvas*> spare;
  std::vector<Canvas*> canvases;
  canvases.swap(spare);
  Canvas::ActiveCanvases(canvases);
  for (Canvas* c : canvases) {
    if (!c->isRootCanvas()) continue;
    FitSizes(c->transform());
    PlaceChildren(c->transform());
  }
  canvases.clear();
  spare.swap(canvases);
}

}  // namespace engine
