#pragma once
// What one frame draws, worked out without any graphics API so that it can
// be tested headless: for every enabled camera in depth order, the
// renderers on layers in its culling mask that fall inside its view,
// grouped into batches that share mesh, material and texture. Each batch
// is drawn with one instanced call; instances carry their world matrix and
// the per-renderer values "_Color", "_Progress" and "_Gloss". Members (the
// "member" shader) get their body motion folded into the matrix.

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Camera.h"
#include "engine/render/MemberMotion.h"
#include "engine/render/Renderer.h"

namespace engine {

struct DrawInstance {
  Matrix4x4 model;
  Color color;
  Vector4 params;  // x: "_Progress", y: "_Gloss"
};

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  const Texture* texture = nullptr;
  // Property-block values that cannot travel per instance (rare): the
  // batch then holds that one renderer.
  const MaterialPropertyBlock* overrides = nullptr;
  bool transparent = false;
  std::uint32_t firstInstance = 0;
  std::uint32_t instanceCount = 0;
};

struct CameraView {
  const Camera* camera = nullptr;
  Matrix4x4 view;
  Matrix4x4 projection;
  Vector3 position;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background;
  std::uint32_t firstBatch = 0;
  std::uint32_t batchCount = 0;
};

struct DrawStats {
  int cameras = 0;
  int batches = 0;
  int instances = 0;
  int culled = 0;  // renderers outside a camera's view
};

class DrawList {
 public:
  // Collects the frame from Camera::GetAllCameras() and Renderer::All().
  // Once its buffers have grown to a scene's size, a build allocates nothing.
  void Build();
  // Room for frames of a scene with this many renderers seen by this many
  // cameras (a scene load calls it), so no later frame grows a buffer.
  void Reserve(size_t renderers, size_t cameras);

  const std::vector<CameraView>& views() const { return views_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  const std::vector<DrawInstance>& instances() const { return instances_; }
  const DrawStats& stats() const { return stats_; }

  // True when a sphere (world space) may be seen by the camera.
  static bool SphereInView(const Camera& camera, const Matrix4x4& view, Vector3 center, float radius);
  // The magenta material drawn for renderers that have none.
  static const Material& MissingMaterial();

 private:
  struct Key {
    const Mesh* mesh;
    const Material* material;
    const Texture* texture;
    const MaterialPropertyBlock* overrides;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // What every renderer of one key shares, looked up once per frame.
  struct KeyInfo {
    float progress = 0, gloss = 0;
    bool member = false, transparent = false;
    MemberMotion motion;
  };
  struct Item {
    std::uint32_t key;
    std::uint32_t order;  // place in the renderer list: sorts stay stable
    float depth;
    int sortingOrder;
    DrawInstance instance;
  };
  void BuildCamera(const Camera& camera);
  // The index of the key in keys_, added (with `added` set) when new.
  std::uint32_t FindOrAddKey(const Key& key, bool& added);
  // The key table at least twice as large as `keys`, a power of two.
  void GrowKeySlots(size_t keys);

  std::vector<CameraView> views_;
  std::vector<DrawBatch> batches_;
  std::vector<DrawInstance> instances_;
  DrawStats stats_;
  // Scratch, kept between frames to avoid allocations. keySlots_ is an
  // open-addressing table of indices into keys_ plus one (0: empty slot),
  // its size a power of two at least twice the keys of a camera.
  std::vector<Camera*> cameras_;
  std::vector<std::uint32_t> keySlots_;
  std::vector<Key> keys_;
  std::vector<KeyInfo> keyInfo_;
  std::vector<Item> opaque_, transparent_, placed_;
  std::vector<std::uint32_t> keyOrder_, rankOfKey_, rankStart_;
};

}  // namespace engine
