/*
 * Turns the current cameras and renderers into flat arrays of views, batches and instances. Build
 * empties the arrays and runs BuildCamera for each camera, which culls the renderers, gives each
 * survivor a key, sorts opaque and transparent items separately and appends every run of equal
 * keys as one batch. A view refers to its batches, and a batch to its instances, by a first index
 * and a count. Meshes, materials, textures and overrides are held by raw pointer, so the result
 * must be read while their owners still live.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/app/Screen.h"
#include "engine/object/Layers.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
// Property-block entries that travel per instance; anything else forces a
// batch of its own.
bool IsInstancedProperty(std::string_view name) { return name == "_Color" || name == "_Progress" || name == "_Gloss"; }

// A texture in the block is enough for true, so such a renderer gets a batch of its own even when
// others show the same texture.
bool NeedsOverrides(const MaterialPropertyBlock& block) {
  if (block.texture()) return true;
  for (const auto& [k, v] : block.floats())
    if (!IsInstancedProperty(k)) return true;
  for (const auto& [k, v] : block.colors())
    if (!IsInstancedProperty(k)) return true;
  return false;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The block wins over the material and the material over the fallback. A stored 0 counts as set,
// which Material::GetFloat cannot tell from a missing value.
float Property(const Material& m, const MaterialPropertyBlock& block, const char* name, float fallback) {
  if (const float* f = block.FindFloat(name)) return *f;
  auto it = m.floats.find(name);
  return it == m.floats.end() ? fallback : it->second;
}
}  // namespace

// The shifts make the result depend on the order of the parts, and a null part still stirs it.
// Addresses differ between runs, so no drawing order may come from the slots; key indices follow
// first appearance instead.
size_t DrawList::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>{}(k.mesh);
  auto mix = [&h](const void* p) { h ^= std::hash<const void*>{}(p) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(k.material);
  mix(k.texture);
  mix(k.overrides);
  return h;
}

// Built on the first call and kept until the program ends, so batches can hold its address.
const Material& DrawList::MissingMaterial() {
  static const Material m = [] {
    Material mat("unlit");
    mat.name = "Missing material";
    mat.color = Color{1, 0, 1, 1};
    return mat;
  }();
  return m;
}

// Tests in view space, where z grows away from the camera. The test errs towards drawing: a sphere
// just outside a corner can pass, because each plane is checked alone.
bool DrawList::SphereInView(const Camera& cam, const Matrix4x4& view, Vector3 center, float r) {
  Vector3 c = view.MultiplyPoint3x4(center);
  if (c.z + r < cam.nearClipPlane || c.z - r > cam.farClipPlane) return false;
  float aspect = cam.aspect();
  if (cam.orthographic) {
    float h = cam.orthographicSize, w = h * aspect;
    return std::fabs(c.x) - w <= r && std::fabs(c.y) - h <= r;
  }
  float ty = std::tan(cam.fieldOfView * kDeg2Rad * 0.5f);
  float tx = ty * aspect;
  float nx = std::sqrt(1 + tx * tx), ny = std::sqrt(1 + ty * ty);
  // Dividing by nx turns the offset from the side plane into a true distance. With a 90 degree
  // field of view and aspect 1, tx is 1 and nx about 1.41, so a centre at x 3, z 1 lies 1.41
  // outside and a sphere of radius 1 is culled.
  if ((c.x - c.z * tx) / nx > r || (-c.x - c.z * tx) / nx > r) return false;
  if ((c.y - c.z * ty) / ny > r || (-c.y - c.z * ty) / ny > r) return false;
  return true;
}

// The statistics are reset before the cameras run because BuildCamera counts culled renderers into
// them; a renderer outside two cameras counts twice.
void DrawList::Build() {
  views_.clear();
  batches_.clear();
  instances_.clear();
  stats_ = {};
  Camera::GetAllCameras(cameras_);
  for (Camera* cam : cameras_) BuildCamera(*cam);
  stats_.cameras = static_cast<int>(views_.size());
  stats_.batches = static_cast<int>(batches_.size());
  stats_.instances = static_cast<int>(instances_.size());
}

// When `added` comes back true the caller must append to keyInfo_, since one index serves both
// arrays.
std::uint32_t DrawList::FindOrAddKey(const Key& key, bool& added) {
  added = false;
  // Growing before the search keeps the table at most half full, so the probe below is sure to
  // meet an empty slot and end.
  if (keySlots_.size() < 2 * (keys_.size() + 1)) GrowKeySlots(keys_.size() + 1);
  const size_t mask = keySlots_.size() - 1;
  for (size_t slot = KeyHash{}(key) & mask;; slot = (slot + 1) & mask) {
    std::uint32_t entry = keySlots_[slot];
    if (entry == 0) {
      keys_.push_back(key);
      // The size after the push is the index plus one: the first key stores 1 and returns 0.
      keySlots_[slot] = static_cast<std::uint32_t>(keys_.size());
      added = true;
      return static_cast<std::uint32_t>(keys_.size() - 1);
    }
    if (keys_[entry - 1] == key) return entry - 1;
  }
}

// Starts at 64 and doubles: 40 keys need 80 slots and get 128. It never shrinks, and an unchanged
// size leaves the entries alone.
void DrawList::GrowKeySlots(size_t keys) {
  size_t size = keySlots_.empty() ? 64 : keySlots_.size();
  while (size < 2 * keys) size *= 2;
  if (size == keySlots_.size()) return;
  // Bigger: put the keys of this camera back in.
  keySlots_.assign(size, 0);
  // The keys in keys_ are all different, so finding a free slot is enough and no comparison is
  // needed.
  for (std::uint32_t i = 0; i < keys_.size(); ++i) {
    size_t slot = KeyHash{}(keys_[i]) & (size - 1);
    while (keySlots_[slot]) slot = (slot + 1) & (size - 1);
    keySlots_[slot] = i + 1;
  }
}

void DrawList::Reserve(size_t renderers, size_t cameras) {
  cameras = std::max<size_t>(cameras, 1);
  cameras_.reserve(cameras);
  views_.reserve(cameras);
  // A camera draws each renderer at most once and makes at most one key
  // and one batch of it.
  batches_.reserve(renderers * cameras);
  instances_.reserve(renderers * cameras);
  for (auto* items : {&opaque_, &transparent_, &placed_}) items->reserve(renderers);
  keys_.reserve(renderers);
  keyInfo_.reserve(renderers);
  keyOrder_.reserve(renderers);
  rankOfKey_.reserve(renderers);
  // One entry more than there are keys, because the counts are stored one place up.
  rankStart_.reserve(renderers + 1);
  if (keys_.empty()) GrowKeySlots(renderers + 1);
  // Made on first use: now rather than in the frame that first draws a sprite.
  SpriteRenderer::DefaultMaterial();
}

void DrawList::BuildCamera(const Camera& cam) {
  CameraView v;
  v.camera = &cam;
  v.view = cam.worldToCameraMatrix();
  v.projection = cam.projectionMatrix();
  v.position = cam.transform()->position();
  v.clearFlags = cam.clearFlags;
  v.background = cam.backgroundColor;
  v.firstBatch = static_cast<std::uint32_t>(batches_.size());

  // The slots hold indices into keys_, so both must be emptied together. Keys therefore start
  // afresh for each camera, and two cameras never share a batch.
  std::fill(keySlots_.begin(), keySlots_.end(), 0u);
  keys_.clear();
  keyInfo_.clear();
  opaque_.clear();
  transparent_.clear();

  std::uint32_t order = 0;
  for (Renderer* r : Renderer::All()) {
    if (!r->alive() || !r->isActiveAndEnabled()) continue;
    if (!(cam.cullingMask & LayerMask::Bit(r->gameObject()->layer()))) continue;
    const Mesh* mesh = r->drawMesh();
    if (!mesh || mesh->triangles.empty()) continue;
    Matrix4x4 model = r->drawMatrix();

    // Cull by the bounding sphere of the transformed mesh bounds.
    const Bounds& b = mesh->bounds();
    Vector3 center = model.MultiplyPoint3x4(b.center);
    float ex = 0;
    // Adds the lengths of the box's three transformed half axes. The sum is never shorter than the
    // way to a corner, even with skew: an unscaled unit cube gives 1.5 where the corner is 0.87
    // away.
    for (int c = 0; c < 3; ++c) {
      Vector3 axis{model.m[c][0], model.m[c][1], model.m[c][2]};
      ex += axis.magnitude() * b.extents[c];
    }
    if (!SphereInView(cam, v.view, center, ex)) {
      ++stats_.culled;
      continue;
    }

    const Material* mat = r->material.get();
    const auto* sprite = dynamic_cast<const SpriteRenderer*>(r);
    if (!mat) mat = sprite ? SpriteRenderer::DefaultMaterial().get() : &MissingMaterial();
    const MaterialPropertyBlock& block = r->propertyBlock();

    Key key{mesh, mat, nullptr, nullptr};
    // The block's texture comes first, then the renderer's own, then the material's; it may stay
    // null.
    key.texture = block.texture() ? block.texture().get() : r->drawTexture();
    if (!key.texture) key.texture = mat->mainTexture.get();
    if (!block.isEmpty() && NeedsOverrides(block)) key.overrides = &block;

    bool added = false;
    const std::uint32_t keyIndex = FindOrAddKey(key, added);
    if (added) {
      KeyInfo info;
      info.progress = mat->GetFloat("_Progress");
      info.gloss = mat->GetFloat("_Gloss");
      info.transparent = mat->IsTransparent();
      info.member = mat->shader == "member";
      // Property with an empty block is used here so that an unset motion value becomes 1, where
      // GetFloat would give 0 and still the body.
      if (info.member) info.motion = {Property(*mat, {}, "_AnimLen", 1), Property(*mat, {}, "_Motion", 1),
                                      Property(*mat, {}, "_Amplitude", 1), b.min().y};
      keyInfo_.push_back(info);
    }
    const KeyInfo& info = keyInfo_[keyIndex];

    Item item;
    item.key = keyIndex;
    item.order = order++;
    item.depth = v.view.MultiplyPoint3x4(center).z;
    if (std::isnan(item.depth)) item.depth = 0;  // the sorts need an order
    item.sortingOrder = r->sortingOrder;
    item.instance.model = model;
    const Color* blockColor = block.FindColor("_Color");
    item.instance.color = blockColor ? *blockColor : mat->color;
    // The block colour replaces the material's, but the sprite colour multiplies it: alpha 1 times
    // a sprite alpha of 0.5 gives 0.5, which sends the item to the transparent list below.
    if (sprite) item.instance.color = Multiply(item.instance.color, sprite->color);
    const float* progress = block.FindFloat("_Progress");
    const float* gloss = block.FindFloat("_Gloss");
    item.instance.params = {progress ? *progress : info.progress, gloss ? *gloss : info.gloss, 0, 0};
    if (info.member) {
      MemberMotion motion = info.motion;
      // The motion names are not instanced properties, so a block that sets one always has
      // overrides, and the shared motion is right for every other renderer.
      if (key.overrides) {  // a block with motion values of its own
        motion.animLen = Property(*mat, block, "_AnimLen", motion.animLen);
        motion.motion = Property(*mat, block, "_Motion", motion.motion);
        motion.amplitude = Property(*mat, block, "_Amplitude", motion.amplitude);
      }
      // Multiplied on the right, so the body moves in mesh space before the object is placed in
      // the world.
      item.instance.model = model * motion.At(item.instance.params.x);
    }

    // Decided per item, so one key can appear in both lists when a renderer's colour fades it.
    bool transparent = info.transparent || item.instance.color.a < 0.999f;
    (transparent ? transparent_ : opaque_).push_back(item);
  }

  // Opaque: one batch per key, grouped by shader then material so state
  // changes are few. The keys are few: sort them, then place the items by
  // their key's rank in one pass, which keeps the renderer order inside a
  // batch (and allocates nothing, unlike std::stable_sort).
  keyOrder_.resize(keys_.size());
  for (std::uint32_t i = 0; i < keys_.size(); ++i) keyOrder_[i] = i;
  // The key index settles ties, which makes the order complete without a stable sort.
  std::sort(keyOrder_.begin(), keyOrder_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const Key& ka = keys_[a];
    const Key& kb = keys_[b];
    if (ka.material->shader != kb.material->shader) return ka.material->shader < kb.material->shader;
    if (ka.material != kb.material) return ka.material < kb.material;
    return a < b;
  });
  rankOfKey_.resize(keys_.size());
  for (std::uint32_t rank = 0; rank < keyOrder_.size(); ++rank) rankOfKey_[keyOrder_[rank]] = rank;
  // The first slot of each rank: counts, then running sums.
  rankStart_.assign(keys_.size() + 1, 0);
  // Counting one place up makes the sums come out as starts: items of rank 1, 0, 1 count as 0, 1,
  // 2 and sum to 0, 1, 3, so rank 0 begins at 0 and rank 1 at 1.
  for (const Item& item : opaque_) ++rankStart_[rankOfKey_[item.key] + 1];
  for (size_t r = 1; r < rankStart_.size(); ++r) rankStart_[r] += rankStart_[r - 1];
  placed_.resize(opaque_.size());
  // Each placement moves its rank's start forward, so rankStart_ no longer holds the starts after
  // this loop.
  for (const Item& item : opaque_) placed_[rankStart_[rankOfKey_[item.key]]++] = item;
  opaque_.swap(placed_);
  // Transparent: sorting order, then far to near; neighbours with the same
  // key still share a batch.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });

  // Only neighbours are joined: keys A A B A give three batches of 2, 1 and 1. The opaque items
  // arrive grouped, so there each key makes a single batch.
  auto emit = [this](const std::vector<Item>& items, bool transparent) {
    for (size_t i = 0; i < items.size();) {
      size_t j = i;
      const Key& k = keys_[items[i].key];
      DrawBatch batch;
      batch.mesh = k.mesh;
      batch.material = k.material;
      batch.texture = k.texture;
      batch.overrides = k.overrides;
      batch.transparent = transparent;
      batch.firstInstance = static_cast<std::uint32_t>(instances_.size());
      while (j < items.size() && items[j].key == items[i].key) instances_.push_back(items[j++].instance);
      batch.instanceCount = static_cast<std::uint32_t>(j - i);
      batches_.push_back(batch);
      i = j;
    }
  };
  // Opaque batches go in first so that blended surfaces are listed after what they cover.
  emit(opaque_, false);
  emit(transparent_, true);
  v.batchCount = static_cast<std::uint32_t>(batches_.size()) - v.firstBatch;
  views_.push_back(v);
}

}  // namespace engine
