#pragma once
// The scene: owns every GameObject (scene objects and templates), runs the
// lifecycle hooks, the per-frame passes and the end-of-frame destroys.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/object/GameObject.h"

namespace engine {

class World {
 public:
  static World& Get();

  // Scene roots in sibling order.
  const std::vector<Transform*>& roots() const { return roots_; }
  size_t objectCount() const { return owned_.size(); }
  size_t behaviourCount() const { return behaviourCount_; }

  // While a build scope is open, new components wait for AwakenTree.
  class BuildScope {
   public:
    BuildScope() { ++World::Get().building_; }
    ~BuildScope() { --World::Get().building_; }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
  };
  bool building() const { return building_ > 0; }
  // Runs Awake and OnEnable for a freshly built tree (if it is active).
  void AwakenTree(GameObject* root);

  // Frame passes (called by the frame loop, in its order).
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunOnGUI();
  // Runs the disable/destroy callbacks of destroyed objects and frees them.
  void FlushDestroyed();

  // Destroys every object and template at once (shutdown, tests). With
  // keepTemplates the templates stay, for an engine restarted with the same
  // assets (templates are only ever copied, never changed).
  void Clear(bool keepTemplates = false);

  // Lifecycle entry points used by GameObject, Behaviour and the free functions.
  GameObject* NewObject(std::string name, std::unique_ptr<Transform> transform, bool isTemplate);
  void OnComponentAttached(Component* c);
  void SetActive(GameObject* go, bool value);
  // Brings activeInHierarchy of go's subtree in line with its parent, running the hooks.
  void UpdateHierarchyActivity(GameObject* go);
  void OnBehaviourEnabledChanged(Behaviour* b);
  void Destroy(GameObject* go, bool immediate);
  void Destroy(Component* c, bool immediate);
  void MarkTemplate(GameObject* root);  // turns a built tree into an asset
  std::vector<Transform*>& RootList(GameObject* go);

 private:
  World() = default;
  void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
  void ActivateComponents(GameObject* go);
  void MarkSubtreeDead(GameObject* go);
  void RunDestroyCallbacks(GameObject* go);
  void RunDestroyCallbacks(Component* c);
  void Free(GameObject* go);
  void RemoveBehaviour(Behaviour* b);
  // Bookkeeping around OnEnable/OnDisable: a behaviour that has started
  // joins the running list, one that has not waits in the start queue.
  void Enlist(Component* c);
  void Delist(Component* c);
  void AddRunning(Behaviour* b);
  void PrepareRunning();
  template <unsigned Hook, class Call>
  void RunPass(Call call);

  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> owned_;
  std::vector<Transform*> roots_;
  std::vector<Transform*> templateRoots_;
  // Started, enabled behaviours on active objects that declare at least one
  // per-frame hook, in creation order (null where one left since the last tidy).
  struct Running {
    Behaviour* behaviour;
    std::uint64_t serial;
    unsigned hooks;
  };
  std::vector<Running> running_;
  size_t runningHoles_ = 0;
  bool runningUnsorted_ = false;
  // Enabled behaviours whose Start has not run yet (null where one left).
  std::vector<Behaviour*> startQueue_;
  std::vector<Behaviour*> startScratch_;
  std::uint64_t nextSerial_ = 0;
  size_t behaviourCount_ = 0;
  std::vector<GameObject*> pendingObjects_;   // destroyed, callbacks not yet run
  std::vector<Component*> pendingComponents_;
  std::vector<GameObject*> graveyard_;        // callbacks done, free at frame end
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  struct ActivityScratch {
    std::vector<GameObject*> changed, stack;
    std::vector<Ref<GameObject>> refs;
  };
  std::vector<std::unique_ptr<ActivityScratch>> activityScratch_;
  size_t activityDepth_ = 0;
  int building_ = 0;
  bool clearing_ = false;
};

}  // namespace engine
