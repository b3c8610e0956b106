/*
 * Owns the game objects and takes their components through awakening, enabling, starting,
 * per-frame calls and destruction. An enabled behaviour waits in startQueue_ until RunStarts, then
 * moves to running_ if it has a per-frame hook, and the passes walk that list by serial. Destroy
 * detaches an object and marks it dead at once, but its memory is released only by FlushDestroyed
 * or Clear, so pointers held during a frame stay readable. Templates share the ownership map but
 * have their own root list and get no enable, start or frame hooks from here. Hooks can call back
 * in at nearly any point, so flags are set before a hook runs and state is tested again after it.
 */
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
  // Keyed by the raw pointer, so Free can erase an object by its address alone.
  owned_.emplace(raw, std::move(go));
  (isTemplate ? templateRoots_ : roots_).push_back(raw->transform());
  return raw;
}

// Stands in for a child list when a transform has no parent. isTemplate_ must agree with the list
// that really holds the root, or removing it would search the wrong one; MarkTemplate therefore
// changes both.
std::vector<Transform*>& World::RootList(GameObject* go) { return go->isTemplate_ ? templateRoots_ : roots_; }

void World::OnComponentAttached(Component* c) {
  GameObject* go = c->gameObject();
  if (go->isTemplate_) return;
  if (auto* b = c->AsBehaviour()) {
    const std::type_info* declaringClass = nullptr;
    unsigned declared = b->DeclaredHooks(declaringClass);
    // A class below the one that named itself may add hooks of its own.
    const std::type_info& actual = typeid(*b);
    // Comparing addresses is the quick test; equality covers one type having two type_info
    // objects. When the declaring class is absent or is not the actual class, all hooks are
    // assumed, which may cost needless calls but misses none.
    b->hooks_ = declaringClass && (declaringClass == &actual || *declaringClass == actual) ? declared : hooks::All;
    // Serials grow in order of attachment, and both starts and frame calls are sorted by them, so
    // switching a behaviour off and on does not change its turn.
    b->serial_ = ++nextSerial_;
    b->inWorld_ = true;
    ++behaviourCount_;
  }
  // During a build the hooks wait for AwakenTree; on an inactive object they wait until it becomes
  // active.
  if (building() || !go->activeInHierarchy_) return;
  Ref<Component> ref(c);
  // Set before Awake, so a change of the enabled switch inside Awake is handled by
  // OnBehaviourEnabledChanged. The enableCalled_ test below then prevents a second OnEnable.
  c->awoken_ = true;
  c->Awake();
  if (ref && c->IsEnabledForLifecycle() && go->activeInHierarchy_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    Enlist(c);
    c->OnEnable();
  }
}

// Queues a behaviour for Start, or puts it straight back among the running ones if it has started
// before. A slot of -1 means "not in that list", so enlisting twice adds nothing.
void World::Enlist(Component* c) {
  auto* b = c->AsBehaviour();
  if (!b || !b->inWorld_) return;
  if (b->started_) {
    if (b->activeSlot_ < 0) AddRunning(b);
  } else if (b->startSlot_ < 0) {
    b->startSlot_ = static_cast<int>(startQueue_.size());
    startQueue_.push_back(b);
  }
}

void World::Delist(Component* c) {
  auto* b = c->AsBehaviour();
  if (!b) return;
  if (b->activeSlot_ >= 0) {
    // The entry is emptied, not erased: erasing would shift the slots stored in other behaviours
    // and upset a pass that is walking the list.
    running_[b->activeSlot_].behaviour = nullptr;
    ++runningHoles_;
    b->activeSlot_ = -1;
  }
  if (b->startSlot_ >= 0) {
    startQueue_[b->startSlot_] = nullptr;
    b->startSlot_ = -1;
  }
}

void World::AddRunning(Behaviour* b) {
  constexpr unsigned kPerFrame = hooks::Update | hooks::LateUpdate | hooks::OnGUI;
  if ((b->hooks_ & kPerFrame) == 0) return;  // nothing to call each frame
  // Comparing with the last entry is enough to notice disorder: after serials 3 and 7, adding 5
  // sets the flag. An emptied entry still has its serial, so the comparison works on holes too.
  if (!running_.empty() && running_.back().serial > b->serial_) runningUnsorted_ = true;
  b->activeSlot_ = static_cast<int>(running_.size());
  running_.push_back({b, b->serial_, b->hooks_});
}

void World::PrepareRunning() {
  // Holes are tolerated up to half the list and up to 256. With 10 entries, 5 holes stay and a
  // sixth triggers compaction; with 600 entries, the 257th does.
  if (!runningUnsorted_ && runningHoles_ * 2 <= running_.size() && runningHoles_ <= 256) return;
  running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Running& r) { return !r.behaviour; }),
                 running_.end());
  if (runningUnsorted_)
    std::sort(running_.begin(), running_.end(), [](const Running& x, const Running& y) { return x.serial < y.serial; });
  // Entries have moved, so each stored slot must be rewritten, or Delist would empty someone
  // else's entry. The holes are gone by now, so each pointer can be followed.
  for (size_t i = 0; i < running_.size(); ++i) running_[i].behaviour->activeSlot_ = static_cast<int>(i);
  runningHoles_ = 0;
  runningUnsorted_ = false;
}

// Lists parents before their children and siblings in order, inactive objects included.
void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
  out.push_back(go);
  for (Transform* t : go->transform()->children()) CollectSubtree(t->gameObject(), out);
}

void World::ActivateComponents(GameObject* go) {
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < go->components_.size() + 1; ++i) {
    // Tested on each turn because the previous component's hook may have destroyed the object or
    // switched it off. Index 0 is the transform and index i is components_[i - 1].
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
      Enlist(c);
      c->OnEnable();
    }
  }
}

// Runs the hooks held back while the tree was being built. The tree is listed before the first
// hook runs, and each object is checked again on its turn.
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

  // Hooks may switch other objects, so each nesting level has its own
  // buffers; they are kept, so switching pooled objects allocates nothing.
  if (activityDepth_ == activityScratch_.size()) activityScratch_.push_back(std::make_unique<ActivityScratch>());
  // The buffers are held by pointer, so this reference stays good when a nested call grows
  // activityScratch_.
  ActivityScratch& scratch = *activityScratch_[activityDepth_++];
  struct Release {
    World& world;
    ActivityScratch& scratch;
    ~Release() {
      scratch.changed.clear();
      scratch.stack.clear();
      scratch.refs.clear();
      --world.activityDepth_;
    }
  } release{*this, scratch};

  // First the flags of the whole subtree, then the hooks, top-down.
  std::vector<GameObject*>& changed = scratch.changed;
  std::vector<GameObject*>& stack = scratch.stack;
  stack.push_back(go);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    bool parentAIH = g == go ? parentActive : g->transform()->parent()->gameObject()->activeInHierarchy_;
    bool aih = g->activeSelf_ && parentAIH;
    // An unchanged object ends the descent. If a parent is switched on but its child's own switch
    // is off, the child stays inactive and nothing below it needs a visit.
    if (aih == g->activeInHierarchy_) continue;
    g->activeInHierarchy_ = aih;
    changed.push_back(g);
    auto& ch = g->transform()->children();
    // Pushed in reverse so that the first child is popped first, which keeps hooks in sibling
    // order.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  // While a tree is being built only the flags change; AwakenTree runs the hooks.
  if (building()) return;
  std::vector<Ref<GameObject>>& refs = scratch.refs;
  refs.assign(changed.begin(), changed.end());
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
        // Routines are stopped even on a behaviour that is itself disabled, hence before the
        // enableCalled_ test.
        if (auto* b = c->AsBehaviour()) RoutineScheduler::Get().StopAll(b);
        if (c->enableCalled_) {
          c->enableCalled_ = false;
          Delist(c);
          c->OnDisable();
        }
      }
    }
  }
}

void World::OnBehaviourEnabledChanged(Behaviour* b) {
  GameObject* go = b->gameObject();
  // A behaviour not yet awoken needs nothing here: ActivateComponents reads its enabled switch
  // after Awake.
  if (go->isTemplate_ || !go->activeInHierarchy_ || !b->awoken_) return;
  if (b->enabled_ && !b->enableCalled_) {
    b->enableCalled_ = true;
    Enlist(b);
    b->OnEnable();
  } else if (!b->enabled_ && b->enableCalled_) {
    b->enableCalled_ = false;
    Delist(b);
    b->OnDisable();
  }
}

void World::RemoveBehaviour(Behaviour* b) {
  Delist(b);
  // inWorld_ keeps a second removal from lowering the count again, and makes Enlist refuse the
  // behaviour from now on.
  if (b->inWorld_) --behaviourCount_;
  b->inWorld_ = false;
}

// Takes the whole subtree out of the frame lists before any destroy callback runs. enableCalled_
// and awoken_ are left alone, because RunDestroyCallbacks uses them to decide which hooks are
// owed.
void World::MarkSubtreeDead(GameObject* go) {
  go->MarkDead();
  for (size_t i = 0; i < go->components_.size() + 1; ++i) {
    Component* c = i == 0 ? static_cast<Component*>(go->transform()) : go->components_[i - 1].get();
    if (auto* b = c->AsBehaviour()) {
      RoutineScheduler::Get().StopAll(b);
      RemoveBehaviour(b);
    }
    c->MarkDead();
  }
  for (Transform* t : go->transform()->children()) MarkSubtreeDead(t->gameObject());
}

void World::Destroy(GameObject* go, bool immediate) {
  // Descendants of a destroyed object are already dead, so destroying one again stops here and it
  // cannot be queued and freed twice.
  if (!go || !go->alive()) return;
  // Detach at once, so lookups and child lists no longer see it.
  Transform* t = go->transform();
  // Must be fetched before parent_ is cleared, since the parent decides which list this is.
  auto& siblings = t->SiblingList();
  siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
  t->parent_ = nullptr;
  MarkSubtreeDead(go);
  if (immediate || go->isTemplate_) {
    RunDestroyCallbacks(go);
    // Even an immediate destroy only brings the callbacks forward; the memory waits for the flush.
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
  if (auto* b = c->AsBehaviour()) {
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
  // OnDisable and OnDestroy go only to components that had the matching OnEnable and Awake.
  // Clearing each flag first means neither hook runs twice, even if the owning object is destroyed
  // as well.
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    Delist(c);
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
    // Ownership moves out of the object's list, but the component stays in memory until
    // FlushDestroyed.
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::RunDestroyCallbacks(GameObject* go) {
  std::vector<GameObject*> list;
  CollectSubtree(go, list);
  // Two passes over the tree: all its OnDisable calls come before the first OnDestroy, so no
  // OnDestroy meets a part of the tree still enabled.
  for (GameObject* g : list) {
    for (size_t i = 0; i < g->components_.size() + 1; ++i) {
      Component* c = i == 0 ? static_cast<Component*>(g->transform()) : g->components_[i - 1].get();
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        Delist(c);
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
    // Swapped out so that callbacks can queue more without disturbing this loop; the outer loop
    // picks those up.
    comps.swap(pendingComponents_);
    for (Component* c : comps) RunDestroyCallbacks(c);
    std::vector<GameObject*> objs;
    objs.swap(pendingObjects_);
    for (GameObject* g : objs) {
      RunDestroyCallbacks(g);
      graveyard_.push_back(g);
    }
  }
  // Freed only once no callbacks remain, so a callback can still read other objects destroyed in
  // the same flush.
  for (GameObject* g : graveyard_) Free(g);
  graveyard_.clear();
  componentGraveyard_.clear();
}

void World::RunStarts() {
  // Those enabled during this pass start in the next frame's.
  startScratch_.clear();
  for (Behaviour* b : startQueue_)
    if (b) {
      // Cleared because the queue is about to be emptied; a stale slot would make Enlist think the
      // behaviour was still queued.
      b->startSlot_ = -1;
      startScratch_.push_back(b);
    }
  startQueue_.clear();
  std::sort(startScratch_.begin(), startScratch_.end(),
            [](const Behaviour* x, const Behaviour* y) { return x->serial_ < y->serial_; });
  // Nothing is freed before the end of the frame, so every pointer here
  // stays readable; alive() tells which were destroyed meanwhile.
  for (Behaviour* b : startScratch_) {
    // An earlier Start in this pass may have destroyed or disabled this one. If only disabled,
    // started_ stays false and enabling it queues it again.
    if (!b->alive() || b->started_ || !b->awoken_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    if (b->hooks_ & hooks::Start) b->Start();
    if (b->alive() && b->isActiveAndEnabled() && b->activeSlot_ < 0) {
      if (b->startSlot_ >= 0) {  // disabled and enabled again inside Start
        // This also happens when an earlier Start switched this behaviour off and on before its
        // turn. The new queue entry is dropped, as Start has now run.
        startQueue_[b->startSlot_] = nullptr;
        b->startSlot_ = -1;
      }
      AddRunning(b);
    }
  }
  startScratch_.clear();
}

template <unsigned Hook, class Call>
void World::RunPass(Call call) {
  PrepareRunning();
  // Those that join during the pass are called from the next pass on; those
  // that leave are nulled at once, so a live entry is always one to call.
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    // Not used after the call, since a hook that adds a running behaviour may reallocate the list.
    // The walk goes by index for the same reason.
    const Running& r = running_[i];
    if (r.behaviour && (r.hooks & Hook)) call(r.behaviour);
  }
}

void World::RunUpdates() {
  RunPass<hooks::Update>([](Behaviour* b) { b->Update(); });
}

void World::RunLateUpdates() {
  RunPass<hooks::LateUpdate>([](Behaviour* b) { b->LateUpdate(); });
}

void World::RunOnGUI() {
  RunPass<hooks::OnGUI>([](Behaviour* b) { b->OnGUI(); });
}

// Turns a finished tree into a template by taking its behaviours out of the frame lists and the
// count. Only a parentless root changes list; a nested one stays in its parent's children.
void World::MarkTemplate(GameObject* root) {
  std::vector<GameObject*> list;
  CollectSubtree(root, list);
  for (GameObject* g : list) {
    if (g->isTemplate_) continue;
    g->isTemplate_ = true;
    for (auto& c : g->components_)
      if (auto* b = c->AsBehaviour()) RemoveBehaviour(b);
  }
  if (!root->transform()->parent()) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), root->transform()), roots_.end());
    templateRoots_.push_back(root->transform());
  }
}

void World::Clear(bool keepTemplates) {
  // Destroy callbacks run below and may call Clear themselves; the nested call returns at once.
  if (clearing_) return;
  clearing_ = true;
  RoutineScheduler::Get().Clear();
  FlushDestroyed();
  // A copy, because Destroy erases each root from the list being emptied.
  std::vector<Transform*> all = roots_;
  if (!keepTemplates) all.insert(all.end(), templateRoots_.begin(), templateRoots_.end());
  for (Transform* t : all) Destroy(t->gameObject(), true);
  // Destroy callbacks may have destroyed other objects (detaching them from
  // the trees above): those run their callbacks too before everything is freed.
  FlushDestroyed();
  if (keepTemplates) {
    // Sweeps out any object still owned that is not a template, such as one created by a destroy
    // callback.
    std::erase_if(owned_, [](const auto& entry) { return !entry.first->isTemplate_; });
  } else {
    owned_.clear();
    templateRoots_.clear();
  }
  roots_.clear();
  running_.clear();
  runningHoles_ = 0;
  runningUnsorted_ = false;
  startQueue_.clear();
  behaviourCount_ = 0;
  pendingObjects_.clear();
  pendingComponents_.clear();
  clearing_ = false;
}

}  // namespace engine
