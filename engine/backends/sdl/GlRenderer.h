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
  void DrawView(const DrawList& list, const CameraView& view);
  void DrawSky(const CameraView& view);
  void DrawBatch(const DrawBatch& batch);
  void ForgetUnused();

  unsigned world_ = 0, sky_ = 0;
  WorldUniforms wu_{};
  int skyInvViewProj_ = -1, skyTint_ = -1, skyHorizon_ = -1;
  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned emptyVao_ = 0;
  unsigned white_ = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<std::uint64_t, GpuTexture> textures_;
  long frame_ = 0;
  RenderFrameStats stats_;
  bool ready_ = false;
  bool errorReported_ = false;
};

// Compiles and links a program; 0 with the log in `error` on failure.
unsigned BuildGlProgram(const char* vertex, const char* fragment, std::string* error);

}  // namespace engine
