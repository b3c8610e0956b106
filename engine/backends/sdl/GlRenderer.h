#pragma once
// Draws a DrawList (and the UI) with OpenGL 3.3 core. Meshes and textures
// are uploaded on first use and kept while they are drawn; each batch is
// one instanced draw call.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/Letterbox.h"
#include "engine/render/DrawList.h"

namespace engine {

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

  // GPU texture for a texture model (uploaded on first use); 0 when it
  // cannot be decoded (a white texture is used instead).
  unsigned TextureFor(const Texture* texture);
  unsigned whiteTexture() const { return white_; }
  void CountDrawCall() { ++stats_.drawCalls; }

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int indexCount = 0;
    std::uint64_t version = 0;
    long lastUsed = 0;
  };
  struct GpuTexture {
    unsigned id = 0;
    long lastUsed = 0;
  };
  struct WorldUniforms {
    int viewProj, kind, texST, tex, hasTex, lightDir, lightColor, ambient,
        cameraPos, fogMode, fogParams, fogColor, depthFog, depthFogColor;
  };

  GpuMesh* MeshFor(const Mesh& mesh);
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
  RenderFrameStats stats_;
  bool ready_ = false;
  bool errorReported_ = false;
};

// Compiles and links a program; 0 with the log in `error` on failure.
unsigned BuildGlProgram(const char* vertex, const char* fragment, std::string* error);

}  // namespace engine
