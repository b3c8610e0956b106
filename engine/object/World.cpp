#include "engine/object/World.h"

#include <algorithm>

#include "engine/log/Debug.h"

namespace engine {

World& World::Get() {
  static World* w = new World();  // lives for the process; Clear() empties it
  return *w;
}

GameObject* World::NewObject(std::string name, std::unique_ptr<Transform> transform, bool isTemplate) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform)));
  GameObject* raw = go.get();
  raw->isTemplate_ = isTemplate;
  owned_.emplace(raw, std::move(go));
  (isTemplate ? templateRoots_ : roots_).push_back(raw->transform());
  return raw;
}

std::vector<Transform*>& World::RootList(GameObject* go) { return go->isTemplate_ ? templateRoots_ : roots_; }

void World::OnComponentAttached(Component* c) {
  GameObject* go = c->gameObject();
  if (go->isTemplate_) return;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    b->updateSlot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    ++behaviourCount_;
  }
  if (building() || !go->activeInHierarchy_) return;
  Ref<Component> ref(c);
  c->awoken_ = true;
  c->Awake();
  if (ref && c->IsEnabledForLifecycle() && go->activeInHierarchy_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
  }
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform()->children()) CollectSubtree(t->gameObject(), out);
}

void World::ActivateComponents(GameObject* go) {
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < go->components_.size() + 1; ++i) {
    if (!go->alive() || !go->activeInHierarchy()) return;
    Component* c = i == 0 ? static_cast<Component*>(go->transform()) : go->components_[i - 1].get();
    if (!c->alive()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      c->Awake();
      if (!c->alive()) continue;
    }
    if (c->IsEnabledForLifecycle() && !c->enableCalled_ && go->activeInHierarchy()) {
      c->enableCalled_ = true;
      c->OnEnable();
    }
  }
}

void World::AwakenTree(GameObject* root) {
  if (root->isTemplate_ || !root->activeInHierarchy_) return;
  std::vector<GameObject*> list;
  CollectSubtree(root, list);
  std::vector<Ref<GameObject>> refs(list.begin(), list.end());
  for (auto& r : refs)
    if (r && r->activeInHierarchy_) ActivateComponents(r.get());
}

void World::SetActive(GameObject* go, bool value) {
  if (go->activeSelf_ == value) return;
  go->activeSelf_ = value;
  UpdateHierarchyActivity(go);
}

void World::UpdateHierarchyActivity(GameObject* go) {
  if (go->isTemplate_ || !go->alive()) return;
  Transform* p = go->transform()->parent();
  bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
  bool now = go->activeSelf_ && parentActive;
  if (now == go->activeInHierarchy_) return;

  // First the flags of the whole subtree, then the hooks, top-down.
  std::vector<GameObject*> changed;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    bool parentAIH = g == go ? parentActive : g->transform()->parent()->gameObject()->activeInHierarchy_;
    bool aih = g->activeSelf_ && parentAIH;
    if (aih == g->activeInHierarchy_) continue;
    g->activeInHierarchy_ = aih;
    changed.push_back(g);
    auto& ch = g->transform()->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  // While a tree is being built only the flags change; AwakenTree runs the hooks.
  if (building()) return;
  std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
  if (now) {
    for (auto& r : refs)
      if (r && r->activeInHierarchy_) ActivateComponents(r.get());
  } else {
    for (auto& r : refs) {
      if (!r) continue;
      GameObject* g = r.get();
      for (size_t i = 0; i < g->components_.size() + 1; ++i) {
        Component* c = i == 0 ? static_cast<Component*>(g->transform()) : g->components_[i - 1].get();
        if (!c->alive()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) RoutineScheduler::Get().StopAll(b);
        if (c->enableCalled_) {
          c->enableCalled_ = false;
          c->OnDisable();
        }
      }
    }
  }
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
  GameObject* go = b->gameObject();
  if (go->isTemplate_ || !go->activeInHierarchy_ || !b->awoken_) return;
  if (b->enabled_ && !b->enableCalled_) {
    b->enableCalled_ = true;
    b->OnEnable();
  } else if (!b->enabled_ && b->enableCalled_) {
    b->enableCalled_ = false;
    b->OnDisable();
  }
}

void World::RemoveBehaviour(Behaviour* b) {
  if (b->updateSlot_ >= 0 && b->updateSlot_ < static_cast<int>(behaviours_.size()) &&
      behaviours_[b->updateSlot_] == b) {
    behaviours_[b->updateSlot_] = nullptr;
    --behaviourCount_;
  }
  b->updateSlot_ = -1;
}

void World::MarkSubtreeDead(GameObject* go) {
  go->MarkDead();
  for (size_t i = 0; i < go->components_.size() + 1; ++i) {
    Component* c = i == 0 ? static_cast<Component*>(go->transform()) : go->components_[i - 1].get();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      RoutineScheduler::Get().StopAll(b);
      RemoveBehaviour(b);
    }
    c->MarkDead();
  }
  for (Transform* t : go->transform()->children()) MarkSubtreeDead(t->gameObject());
}

void World::Destroy(GameObject* go, bool immediate) {
  if (!go || !go->alive()) return;
  // Detach at once, so lookups and child lists no longer see it.
  Transform* t = go->transform();
  auto& siblings = t->SiblingList();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
  t->parent_ = nullptr;
  MarkSubtreeDead(go);
  if (immediate || go->isTemplate_) {
    RunDestroyCallbacks(go);
    graveyard_.push_back(go);
  } else {
    pendingObjects_.push_back(go);
  }
}

void World::Destroy(Component* c, bool immediate) {
  if (!c || !c->alive()) return;
  if (c == c->gameObject()->transform()) {
    Debug::LogError("a Transform cannot be destroyed on its own; destroy its object");
    return;
  }
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    RoutineScheduler::Get().StopAll(b);
    RemoveBehaviour(b);
  }
  c->MarkDead();
  if (immediate) {
    RunDestroyCallbacks(c);
  } else {
    pendingComponents_.push_back(c);
  }
}

void World::RunDestroyCallbacks(Component* c) {
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  GameObject* go = c->gameObject();
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::RunDestroyCallbacks(GameObject* go) {
  std::vector<GameObject*> list;
  CollectSubtree(go, list);
  for (GameObject* g : list) {
    for (size_t i = 0; i < g->components_.size() + 1; ++i) {
      Component* c = i == 0 ? static_cast<Component*>(g->transform()) : g->components_[i - 1].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* g : list) {
    for (size_t i = 0; i < g->components_.size() + 1; ++i) {
      Component* c = i == 0 ? static_cast<Component*>(g->transform()) : g->components_[i - 1].get();
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
    }
  }
}

void World::Free(GameObject* go) {
  // Children first; each object is owned by the world map.
  std::vector<Transform*> children = go->transform()->children_;
  go->transform()->children_.clear();
  for (Transform* c : children) Free(c->gameObject());
  owned_.erase(go);
}

void World::FlushDestroyed() {
  // Callbacks may destroy more objects; keep going until nothing is pending.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> comps;
    comps.swap(pendingComponents_);
    for (Component* c : comps) RunDestroyCallbacks(c);
    std::vector<GameObject*> objs;
    objs.swap(pendingObjects_);
    for (GameObject* g : objs) {
      RunDestroyCallbacks(g);
      graveyard_.push_back(g);
    }
  }
  for (GameObject* g : graveyard_) Free(g);
  graveyard_.clear();
  componentGraveyard_.clear();
  // Close the holes of removed behaviours.
  if (behaviourCount_ * 2 < behaviours_.size() || behaviours_.size() - behaviourCount_ > 256) {
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r)
      if (Behaviour* b = behaviours_[r]) {
        b->updateSlot_ = static_cast<int>(w);
        behaviours_[w++] = b;
      }
    behaviours_.resize(w);
  }
}

void World::RunStarts() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->awoken_ && b->isActiveAndEnabled()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void World::RunUpdates() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
  }
}

void World::RunLateUpdates() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
  }
}

void World::RunOnGUI() {
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) b->OnGUI();
  }
}

void World::MarkTemplate(GameObject* root) {
  std::vector<GameObject*> list;
  CollectSubtree(root, list);
  for (GameObject* g : list) {
    if (g->isTemplate_) continue;
    g->isTemplate_ = true;
    for (auto& c : g->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) RemoveBehaviour(b);
  }
  if (!root->transform()->parent()) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root->transform()), roots_.end());
    templateRoots_.push_back(root->transform());
  }
}

void World::Clear() {
  if (clearing_) return;
  clearing_ = true;
  RoutineScheduler::Get().Clear();
  FlushDestroyed();
  std::vector<Transform*> all = roots_;
  all.insert(all.end(), templateRoots_.begin(), templateRoots_.end());
  for (Transform* t : all) Destroy(t->gameObject(), true);
  // Destroy callbacks may have destroyed other objects (detaching them from
  // the trees above): those run their callbacks too before everything is freed.
  FlushDestroyed();
  owned_.clear();
  roots_.clear();
  templateRoots_.clear();
  behaviours_.clear();
  behaviourCount_ = 0;
  pendingObjects_.clear();
  pendingComponents_.clear();
  clearing_ = false;
}

}  // namespace engine
