#include "engine/ui/LayoutRebuilder.h"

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
  for (Canvas* c : Canvas::ActiveCanvases()) {
    if (!c->isRootCanvas()) continue;
    FitSizes(c->transform());
    PlaceChildren(c->transform());
  }
}

}  // namespace engine
