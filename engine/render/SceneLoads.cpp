/*
 * Counts scene loads and gathers the renderers below every living root object of the world.
 */
#include "engine/render/SceneLoads.h"

#include <atomic>

#include "engine/object/World.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_loads{0};
}  // namespace

// Relaxed order keeps the count exact but does not publish the scene's data to another thread.
void NoteSceneLoaded() { g_loads.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t SceneLoadCount() { return g_loads.load(std::memory_order_relaxed); }

void CollectSceneRenderers(std::vector<Renderer*>& out) {
  out.clear();
  for (Transform* root : World::Get().roots())
    if (root && root->gameObject()->alive()) root->gameObject()->GetComponentsInChildren<Renderer>(out, true);
}

}  // namespace engine
