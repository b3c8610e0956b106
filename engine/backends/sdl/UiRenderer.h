#pragma once
// Draws the UI toolkit's draw list over the world: images (sprites,
// colours, fill amounts, the grey material), text labels, clipping by
// masks, and then the immediate-mode overlay labels. Items that share
// texture, shading and clipping go out in one draw call.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/Letterbox.h"
#include "engine/backends/sdl/TextRenderer.h"
#include "engine/math/Rect.h"

namespace engine {

class GlRenderer;
class UIDrawList;
struct GUILabel;

class UiRenderer {
 public:
  bool Init(std::string* error);
  void Shutdown();
  // Screen size in game pixels; the viewport is the letterbox.
  void Render(const UIDrawList& list, const std::vector<GUILabel>& labels, const Letterbox& box, GlRenderer& gl);
  // Draws once with each state the UI uses (see GlRenderer::WarmUp).
  void WarmUp(const Letterbox& box, GlRenderer& gl);
  // After a scene load: room in the text cache and the vertex buffers for
  // what the run shows beyond the frames so far.
  void MakeRoom();
  int lastDrawCalls() const { return drawCalls_; }
  int lastItems() const { return items_; }

 private:
  struct Vertex {
    float x, y, u, v, r, g, b, a;
  };
  struct Command {
    unsigned texture;
    bool grey, alphaOnly, clipped;
    bool opaque;  // plain opaque colour: drawn without blending
    Rect clip;
    std::uint32_t first, count;
  };
  void Push(unsigned texture, bool grey, bool alphaOnly, bool clipped, const Rect& clip, const Vertex* v, size_t n,
            bool opaque = false);

  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  unsigned clampSampler_ = 0;  // widgets never repeat their pictures
  int uScreen_ = -1, uTex_ = -1, uGrey_ = -1, uAlphaOnly_ = -1, uHasTex_ = -1;
  size_t capacity_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Vertex> scratch_;
  std::vector<Command> commands_;
  TextRenderer text_;
  long frame_ = 0;
  int drawCalls_ = 0, items_ = 0;
};

}  // namespace engine
