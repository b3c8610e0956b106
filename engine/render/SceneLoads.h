#pragma once
// Scene loads as the drawing side sees them. The game calls
// NoteSceneLoaded() once it has built a new scene (a level); before its next
// frame the window's renderer uploads every mesh and texture the scene's
// renderers hold (shown or not), releases the copies of the scene before,
// and gives its caches room for what a run adds, so the frames of the run
// grow nothing. Headless programs only count.

#include <cstdint>
#include <vector>

namespace engine {

class Renderer;

void NoteSceneLoaded();
// How many scene loads were noted so far.
std::uint64_t SceneLoadCount();
// Every renderer of the scene, on active objects or not (templates are not
// in the scene), into `out` (cleared first).
void CollectSceneRenderers(std::vector<Renderer*>& out);

}  // namespace engine
