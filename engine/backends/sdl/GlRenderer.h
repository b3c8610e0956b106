#pragma once
// Draws a DrawList (and the UI) with OpenGL 3.3 core. Meshes and textures
// are uploaded on first use and kept while they are drawn; each batch is
// one instanced draw call. When a scene is loaded, PrepareScene uploads what
// its renderers hold and keeps it for the scene's life, so a frame of the
// run neither uploads nor grows a cache.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/Letterbox.h"
#include "engine/render/DrawList.h"

namespace engine {

class Renderer;
class Texture;

struct RenderFrameStats {
  int drawCalls = 0;
  int batches = 0;
  int instances = 0;
  int uiItems = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current OpenGL 3.3 core context.
  bool Init(std::string* error);
  void Shutdown();

  // Draws the world (and then the UI hook, if any) into the current
  // framebuffer: black bars outside the letterboxed game area.
  void RenderFrame(const DrawList& list, const Letterbox& box, int drawableWidth, int drawableHeight);
  // Draws once with every program and state the frames use, into a few
  // pixels of the back buffer that the next frame clears: Mesa's software
  // renderer builds the machine code of each combination on first use, some
  // milliseconds each, which would otherwise fall into the frame that first
  // shows a level. Call it after a frame was shown.
  void WarmUp(int drawableWidth, int drawableHeight);
  // The framebuffer's pixels as RGBA, rows from the top.
  std::vector<std::uint8_t> ReadPixels(int width, int height);

  const RenderFrameStats& stats() const { return stats_; }
  // True when OpenGL reported an error since the last check (logged once a run).
  bool ReportErrors();

  // GPU texture for a texture model the UI draws (uploaded on first use);
  // the white texture when it cannot be decoded.
  unsigned TextureFor(const Texture* texture);
  // For a newly loaded scene: uploads the meshes and textures of its
  // renderers (shown or not) and keeps them while the scene lasts; releases
  // the copies the scene before held and this one does not (the UI's
  // pictures drawn lately stay); then gives the caches spare entries and the
  // upload buffers room for a picture of `largestPicture` bytes, for what a
  // run draws that the scene did not hold.
  void PrepareScene(const std::vector<Renderer*>& renderers, size_t largestPicture);
  size_t cachedMeshes() const { return meshes_.size(); }
  size_t cachedTextures() const { return textures_.size(); }
  // True while the GPU has a copy of the mesh or the texture.
  bool Holds(const Mesh& mesh) const;
  bool Holds(const Texture& texture) const;
  unsigned whiteTexture() const { return white_; }
  void CountDrawCall() { ++stats_.drawCalls; }

 private:
  static constexpr long kForgetAfterFrames = 600;  // GPU copies unused for 10 s are freed
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    std::uint64_t version = 0;
    long lastUsed = 0;
    std::uint64_t scene = 0;  // the last prepared scene that holds it
  };
  struct GpuTexture {
    unsigned id = 0;
    long lastUsed = 0;
    long lastUiUse = -kForgetAfterFrames - 1;
    std::uint64_t scene = 0;
  };
  struct WorldUniforms {
    int viewProj, kind, texST, tex, hasTex, lightDir, lightColor, ambient,
        cameraPos, fogMode, fogParams, fogColor, depthFog, depthFogColor;
  };

  GpuMesh* MeshFor(const Mesh& mesh);
  // The entry of a texture, uploaded first when it has none (id 0 when the
  // picture cannot be decoded).
  GpuTexture& TextureEntry(const Texture& texture);
  unsigned WorldTexture(const Texture* texture);
  static void FreeGpu(GpuMesh& m);
  static void FreeGpu(GpuTexture& t);
  // Frees the GPU copy of the entry at `it` and keeps the entry as a spare
  // (while there is room); the entry after it.
  template <class Map, class Spare>
  static typename Map::iterator Forget(Map& map, Spare& spare, typename Map::iterator it);
  // Spare entries up to kSpareEntries, and buckets for them all.
  template <class Map, class Spare>
  static void MakeRoom(Map& map, Spare& spare);
  // The cache entry for a mesh or texture id, made from a spare entry of a
  // forgotten one when there is one (a new entry then allocates nothing).
  template <class Map, class Spare>
  static typename Map::mapped_type& Entry(Map& map, Spare& spare, std::uint64_t id);
  void DrawView(const DrawList& list, const CameraView& view);
  void DrawSky(const CameraView& view);
  void DrawBatch(const DrawBatch& batch);
  void ForgetUnused();
  // Every smaller level of the texture bound now, from the w x h picture in
  // pixels_ (GL rows), box-filtered on the processor.
  void UploadMipmaps(int w, int h);

  unsigned world_ = 0, sky_ = 0;
  WorldUniforms wu_{};
  int skyInvViewProj_ = -1, skyTint_ = -1, skyHorizon_ = -1;
  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned emptyVao_ = 0;
  unsigned white_ = 0;
  using Meshes = std::unordered_map<std::uint64_t, GpuMesh>;
  using Textures = std::unordered_map<std::uint64_t, GpuTexture>;
  static constexpr size_t kSpareEntries = 64;
  Meshes meshes_;
  Textures textures_;
  std::vector<Meshes::node_type> spareMeshes_;
  std::vector<Textures::node_type> spareTextures_;
  // Upload scratch, kept between frames.
  std::vector<float> vertexData_;
  std::vector<std::uint8_t> pixels_, mipmap_;
  long frame_ = 0;
  std::uint64_t scene_ = 0;  // prepared scenes so far
  RenderFrameStats stats_;
  bool ready_ = false;
  bool errorReported_ = false;
};

// Compiles and links a program; 0 with the log in `error` on failure.
unsigned BuildGlProgram(const char* vertex, const char* fragment, std::string* error);

}  // namespace engine
