/*
 * Draws a DrawList with OpenGL, one instanced call for each batch, and caches GPU copies of meshes
 * and textures by id. After Init, PrepareScene uploads what a scene's renderers use and drops what
 * it no longer needs; RenderFrame then uploads the frame's instances once and draws the camera
 * views in order. Things not prepared are uploaded when first drawn. Entries carry frame_ and
 * scene_ stamps that decide when they are forgotten, and their map nodes go to spare lists for
 * reuse. The GL context must be current in these calls, and still in the destructor, which calls
 * Shutdown.
 */
#include "engine/backends/sdl/GlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <set>

#include "engine/backends/sdl/GlShaders.h"
#include "engine/log/Debug.h"
#include "engine/render/DepthFogEffect.h"
#include "engine/render/Mesh.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// A matrix of 16 floats, a color of 4 and params of 4 make 24 floats, or 96 bytes. Padding or a
// new field would shift the attribute offsets set in DrawBatch and WarmUp.
static_assert(sizeof(DrawInstance) == 24 * sizeof(float), "instances are uploaded as they are");

namespace {

// Returns 0 on failure, which GL never gives as a shader name, and leaves nothing behind to
// delete. The reason is cut to the size of the log buffer.
unsigned Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The shader kind a material's shader name selects (see docs/rendering.md).
int ShaderKind(const std::string& shader) {
  if (shader == "unlit" || shader == "sprite") return 1;
  if (shader == "member") return 0;  // lit; the motion is in the instance matrix
  if (shader != "standard" && shader != "transparent") {
    static std::set<std::string> warned;
    // insert reports true just the first time a name is added, so a bad name is logged once and
    // not for each batch of each frame.
    if (warned.insert(shader).second) Debug::LogWarning("unknown shader \"" + shader + "\": drawn as standard");
  }
  return 0;
}

void FlipRows(std::vector<std::uint8_t>& rgba, int w, int h) {
  const size_t row = static_cast<size_t>(w) * 4;
  // Swaps rows in place from both ends. With 5 rows, 0 and 4 change places, then 1 and 3, and row
  // 2 stays.
  for (int y = 0; y < h / 2; ++y) {
    std::uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
    std::uint8_t* b = rgba.data() + row * static_cast<size_t>(h - 1 - y);
    std::swap_ranges(a, a + row, b);
  }
}

// Halves an RGBA image with a 2 x 2 box filter (an odd last row or column
// is left out, as the next level's size rounds down).
void HalveImage(const std::vector<std::uint8_t>& src, int w, int h, std::vector<std::uint8_t>& out, int& outW,
                int& outH) {
  outW = std::max(1, w / 2);
  outH = std::max(1, h / 2);
  out.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
  auto at = [&](int x, int y) { return src.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4; };
  for (int y = 0; y < outH; ++y) {
    // The clamp matters once a side is down to 1: a 4 x 1 image has no second row, so row 0 is
    // read twice and the result is the average of two pixels.
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
      std::uint8_t* o = out.data() + (static_cast<size_t>(y) * static_cast<size_t>(outW) + static_cast<size_t>(x)) * 4;
      // Adding 2 rounds to the nearest value: 255, 255, 255 and 254 sum to 1019, which gives 255
      // where plain division would give 254 and darken the smaller levels step by step.
      for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  }
}

// Decodes a PNG or JPEG into RGBA rows from the top.
bool Decode(const std::vector<std::uint8_t>& bytes, int& w, int& h, std::vector<std::uint8_t>& out) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  // The 1 makes IMG_Load_RW close rw, also when loading fails, so rw must not be freed here. rw
  // reads straight from the caller's bytes, which are no longer needed once this returns.
  SDL_Surface* img = IMG_Load_RW(rw, 1);
  if (!img) return false;
  // On a little-endian machine this packed format lies in memory as R, G, B, A, the byte order
  // GL_RGBA with GL_UNSIGNED_BYTE expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(img);
  if (!rgba) return false;
  w = rgba->w;
  h = rgba->h;
  out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    // A surface row may be padded, so the source moves by pitch while the output is packed at w *
    // 4 bytes.
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    std::copy(src, src + static_cast<size_t>(w) * 4, out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4);
  }
  SDL_FreeSurface(rgba);
  return true;
}
}  // namespace

unsigned BuildGlProgram(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Shaders attached to a program are only marked here; GL frees them together with the program,
  // so this holds for the failed link below as well.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GlRenderer::GlRenderer() {
  // MakeRoom and Forget both stop at kSpareEntries, so after this a push to a spare list does not
  // allocate.
  spareMeshes_.reserve(kSpareEntries);
  spareTextures_.reserve(kSpareEntries);
}

template <class Map, class Spare>
typename Map::mapped_type& GlRenderer::Entry(Map& map, Spare& spare, std::uint64_t id) {
  if (auto it = map.find(id); it != map.end()) return it->second;
  if (spare.empty()) return map[id];
  // Reuses a forgotten entry's map node, so a new mesh or texture in the middle of a run needs no
  // allocation for it.
  typename Map::node_type node = std::move(spare.back());
  spare.pop_back();
  node.key() = id;
  // The node still holds the forgotten entry's value; clearing it keeps old stamps and the old
  // version from passing for the new id's.
  node.mapped() = {};
  return map.insert(std::move(node)).position->second;
}

template <class Map, class Spare>
void GlRenderer::MakeRoom(Map& map, Spare& spare) {
  // The key is past any id a mesh or texture gets, and leaves the map at once.
  constexpr std::uint64_t kSpareKey = ~std::uint64_t{0};
  while (spare.size() < kSpareEntries) spare.push_back(map.extract(map.try_emplace(kSpareKey).first));
  // Buckets for the spare nodes as well, so putting them back into the map does not rehash it.
  map.reserve(map.size() + kSpareEntries);
}

template <class Map, class Spare>
typename Map::iterator GlRenderer::Forget(Map& map, Spare& spare, typename Map::iterator it) {
  // The GL objects go first, so a spare node never owns any.
  FreeGpu(it->second);
  // Taken before the node leaves the map, because it is no longer valid as a step to the next
  // entry afterwards. Callers continue their loop from this iterator.
  auto next = std::next(it);
  if (spare.size() < kSpareEntries) spare.push_back(map.extract(it));
  else map.erase(it);
  return next;
}

void GlRenderer::FreeGpu(GpuMesh& m) {
  // GL ignores the name 0 in these calls, so an entry that was never uploaded needs no test.
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  m.vao = m.vbo = m.ebo = 0;
}

void GlRenderer::FreeGpu(GpuTexture& t) {
  if (t.id) glDeleteTextures(1, &t.id);
  t.id = 0;
}

GlRenderer::~GlRenderer() { Shutdown(); }

bool GlRenderer::Init(std::string* error) {
  world_ = BuildGlProgram(gl::kWorldVertex, gl::kWorldFragment, error);
  if (!world_) return false;
  sky_ = BuildGlProgram(gl::kSkyVertex, gl::kSkyFragment, error);
  if (!sky_) return false;
  auto loc = [this](const char* n) { return glGetUniformLocation(world_, n); };
  // The values are assigned by position, so the names must stay in the order of wu_'s fields. A
  // uniform that the linked program does not use gives -1, which the glUniform calls ignore.
  wu_ = {loc("uViewProj"), loc("uKind"),     loc("uTexST"),    loc("uTex"),        loc("uHasTex"),     loc("uLightDir"),
         loc("uLightColor"), loc("uAmbient"), loc("uCameraPos"), loc("uFogMode"),    loc("uFogParams"),
         loc("uFogColor"), loc("uDepthFog"), loc("uDepthFogColor")};
  skyInvViewProj_ = glGetUniformLocation(sky_, "uInvViewProj");
  skyTint_ = glGetUniformLocation(sky_, "uTint");
  skyHorizon_ = glGetUniformLocation(sky_, "uHorizon");

  glGenBuffers(1, &instanceVbo_);
  // The sky is drawn without vertex attributes, but a core profile still wants a vertex array
  // bound for a draw.
  glGenVertexArrays(1, &emptyVao_);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // One white pixel, bound where there is no texture or its picture could not be decoded.
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  ready_ = true;
  return true;
}

void GlRenderer::Shutdown() {
  // Makes a second call harmless, as when the destructor follows an explicit Shutdown.
  if (!ready_) return;
  for (auto& [id, m] : meshes_) FreeGpu(m);
  meshes_.clear();
  spareMeshes_.clear();
  for (auto& [id, t] : textures_) FreeGpu(t);
  textures_.clear();
  spareTextures_.clear();
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteProgram(world_);
  glDeleteProgram(sky_);
  ready_ = false;
}

GlRenderer::GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
  GpuMesh& g = Entry(meshes_, spareMeshes_, mesh.id());
  g.lastUsed = frame_;
  // A changed mesh is noticed only by its version: whoever edits vertices or triangles must see
  // that version() changes, or the old shape stays on the GPU. A new version is uploaded into the
  // same buffers.
  if (g.vao && g.version == mesh.version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  // Interleaved position, normal, uv.
  std::vector<float>& data = vertexData_;
  // A member used as scratch space: clear keeps its capacity, so a mesh no larger than an earlier
  // one uploads without allocating.
  data.clear();
  data.reserve(mesh.vertices.size() * 8);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    Vector3 p = mesh.vertices[i];
    // Missing normals point up and missing texture coordinates are zero, so a short array is not
    // read past its end.
    Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3{0, 1, 0};
    Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2{};
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  // The bound vertex array remembers this element buffer, which is why the array is bound first
  // and the draw calls need not bind the indices again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::uint32_t)),
               mesh.triangles.data(), GL_STATIC_DRAW);
  // A vertex takes 32 bytes: position at byte 0, normal at 12, uv at 24. The pointers below keep
  // the buffer now bound to GL_ARRAY_BUFFER, here the mesh's own.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // Per-instance attributes read from the shared instance buffer; their
  // offsets are set for each batch.
  for (GLuint a = 3; a <= 8; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Unbound so that a later element buffer binding does not change this mesh's record.
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(mesh.triangles.size());
  g.version = mesh.version();
  return &g;
}

unsigned GlRenderer::TextureFor(const Texture* t) {
  if (!t) return white_;
  GpuTexture& e = TextureEntry(*t);
  // This stamp is the difference from WorldTexture: it lets a picture outlive a change of scene in
  // PrepareScene for as long as it was used recently.
  e.lastUiUse = frame_;
  return e.id ? e.id : white_;
}

unsigned GlRenderer::WorldTexture(const Texture* t) {
  if (!t) return white_;
  GpuTexture& e = TextureEntry(*t);
  return e.id ? e.id : white_;
}

GlRenderer::GpuTexture& GlRenderer::TextureEntry(const Texture& texture) {
  const Texture* t = &texture;
  auto it = textures_.find(t->id());
  // Found by id alone, so new pixels in a texture already uploaded are not picked up while its
  // entry lives.
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  int w = t->width(), h = t->height();
  std::vector<std::uint8_t>& rgba = pixels_;
  if (!t->pixels().empty()) {
    // A copy, since flipping and the mipmaps below overwrite the buffer.
    rgba.assign(t->pixels().begin(), t->pixels().end());
  } else if (!Decode(t->encoded(), w, h, rgba)) {
    Debug::LogError("texture " + t->name + " could not be decoded: " + IMG_GetError());
    // The failed texture gets an entry without a GL name. Later calls find it and draw white,
    // instead of decoding and logging again for each frame.
    GpuTexture& e = Entry(textures_, spareTextures_, t->id());
    e.lastUsed = frame_;
    return e;
  }
  // An encoded picture's size comes from decoding. It is stored in the texture so that
  // PrepareScene can read it right after this call.
  const_cast<Texture*>(t)->SetSize(w, h);
  FlipRows(rgba, w, h);  // GL's first row is the bottom one
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  bool smooth = t->filterMode == FilterMode::Bilinear;
  // Needs this texture still bound and its full-size picture in pixels_, which is used up on the
  // way.
  if (smooth) UploadMipmaps(w, h);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  GLint wrap = t->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GpuTexture& e = Entry(textures_, spareTextures_, t->id());
  e.id = id;
  e.lastUsed = frame_;
  return e;
}

bool GlRenderer::Holds(const Mesh& mesh) const {
  auto it = meshes_.find(mesh.id());
  return it != meshes_.end() && it->second.vao != 0;
}

bool GlRenderer::Holds(const Texture& texture) const {
  auto it = textures_.find(texture.id());
  // An entry alone is not enough: a picture that failed to decode has one with id 0.
  return it != textures_.end() && it->second.id != 0;
}

void GlRenderer::PrepareScene(const std::vector<Renderer*>& renderers, size_t largestPicture) {
  if (!ready_) return;
  // A new number makes the stamps of the previous scene out of date at once; what this scene uses
  // is stamped again below.
  ++scene_;
  size_t vertices = 0, pictureBytes = largestPicture;
  auto hold = [&](const Texture* t) {
    if (!t) return;
    // Comes before the size is read, as the upload may be what finds out the size. A picture of
    // 1024 x 512 then counts as 2097152 bytes.
    TextureEntry(*t).scene = scene_;
    pictureBytes = std::max(pictureBytes, static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()) * 4);
  };
  for (const Renderer* r : renderers) {
    if (!r || !r->alive()) continue;
    if (const Mesh* mesh = r->drawMesh(); mesh && !mesh->triangles.empty()) {
      MeshFor(*mesh)->scene = scene_;
      vertices = std::max(vertices, mesh->vertices.size());
    }
    hold(r->drawTexture());
    if (r->material) hold(r->material->mainTexture.get());
    hold(r->propertyBlock().texture().get());
  }
  // What only the scene before held goes now; the UI's recent pictures stay.
  for (auto it = meshes_.begin(); it != meshes_.end();)
    it = it->second.scene == scene_ ? std::next(it) : Forget(meshes_, spareMeshes_, it);
  for (auto it = textures_.begin(); it != textures_.end();) {
    const GpuTexture& t = it->second;
    // Textures the UI drew within the last kForgetAfterFrames frames stay although no renderer
    // holds them. Meshes have no such exception.
    const bool keep = t.scene == scene_ || frame_ - t.lastUiUse <= kForgetAfterFrames;
    it = keep ? std::next(it) : Forget(textures_, spareTextures_, it);
  }
  // Room for what the run draws beyond the scene's own (a picture of a
  // screen shown later, a mesh changed on the way).
  MakeRoom(meshes_, spareMeshes_);
  MakeRoom(textures_, spareTextures_);
  vertexData_.reserve(vertices * 8);
  pixels_.reserve(pictureBytes);
  // As large as pixels_, because UploadMipmaps swaps the two and either may have to take the next
  // full-size picture.
  mipmap_.reserve(pictureBytes);
}

void GlRenderer::UploadMipmaps(int w, int h) {
  // Made here rather than with glGenerateMipmap: Mesa's software renderer
  // builds the shaders of its mipmap blit on first use, some 60 ms, which
  // would fall into the frame that first shows a picture.
  int level = 0;
  // Halves until both sides are 1: an 8 x 2 picture gives 4 x 1, 2 x 1 and 1 x 1, so level ends at
  // 3. A 1 x 1 picture has no further level.
  while (w > 1 || h > 1) {
    int nw = 0, nh = 0;
    HalveImage(pixels_, w, h, mipmap_, nw, nh);
    // The level just made becomes the source of the next one, and the old source becomes its
    // output buffer.
    std::swap(pixels_, mipmap_);
    w = nw;
    h = nh;
    glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  }
  // Tells GL where the chain ends, so the texture counts as complete with exactly the levels
  // uploaded.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

void GlRenderer::WarmUp(int dw, int dh) {
  // Draws a few pixels in the combinations of state and texture that frames use, so work a driver
  // puts off until first use is done here and not in a visible frame. It needs Init first.
  if (!ready_) return;
  glViewport(0, 0, dw, dh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(dw / 2, dh / 2, 2, 2);  // the middle, where the warm-up cube is

  // One instance: the cube as it is (the view-projection is the identity).
  const DrawInstance instance{Matrix4x4::identity(), Color::white(), {0, 0, 0, 0}};
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // glBufferSubData cannot enlarge a buffer, so there must be room for one instance. The capacity
  // counts bytes.
  if (instanceCapacity_ < sizeof instance) {
    instanceCapacity_ = sizeof instance;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof instance, &instance);

  CameraView view;
  // Leaves the sky program bound and face culling off, so both are set again for the cube below.
  DrawSky(view);

  // Pictures as the textures of the frames are made: with mipmaps or
  // without, repeating or clamped.
  struct Kind {
    bool mipmaps;
    GLint wrap;
  };
  const Kind kinds[] = {{true, GL_REPEAT}, {true, GL_CLAMP_TO_EDGE}, {false, GL_REPEAT}, {false, GL_CLAMP_TO_EDGE}};
  GLuint textures[4] = {};
  glGenTextures(4, textures);
  const std::uint8_t px[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int i = 0; i < 4; ++i) {
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // A 2 x 2 picture needs just this one 1 x 1 level for its chain to be complete.
    if (kinds[i].mipmaps) glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kinds[i].mipmaps ? 1 : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kinds[i].mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, kinds[i].mipmaps ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, kinds[i].wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, kinds[i].wrap);
  }

  // Points to the cache entry and not to the mesh, and stays valid because nothing below forgets
  // entries.
  GpuMesh* cube = MeshFor(*Mesh::Primitive(PrimitiveType::Cube));
  glUseProgram(world_);
  const Matrix4x4 identity = Matrix4x4::identity();
  glUniformMatrix4fv(wu_.viewProj, 1, GL_FALSE, identity.data());
  glUniform4f(wu_.texST, 1, 1, 0, 0);
  glUniform1i(wu_.tex, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBindVertexArray(cube->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = sizeof(DrawInstance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(c * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawInstance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawInstance, params)));
  // Opaque, transparent, and transparent without face culling (sprites);
  // with the white texture and each kind of picture.
  for (int state = 0; state < 3; ++state) {
    if (state == 0) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    } else {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    if (state == 2) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    // -1 stands for no picture, drawn with the white texture. With the four kinds that makes 5
    // draws for each of 3 states, 15 in all.
    for (int t = -1; t < 4; ++t) {
      glUniform1i(wu_.hasTex, t >= 0 ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, t >= 0 ? textures[t] : white_);
      glDrawElementsInstanced(GL_TRIANGLES, cube->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    }
  }
  glBindVertexArray(0);
  glDeleteTextures(4, textures);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::ForgetUnused() {
  // What the prepared scene holds stays until the next scene.
  auto stale = [this](const auto& e) {
    // Until PrepareScene has moved scene_ on from 0, no entry counts as held and age alone
    // decides.
    const bool held = scene_ != 0 && e.scene == scene_;
    return !held && frame_ - e.lastUsed > kForgetAfterFrames;
  };
  for (auto it = meshes_.begin(); it != meshes_.end();)
    it = stale(it->second) ? Forget(meshes_, spareMeshes_, it) : std::next(it);
  for (auto it = textures_.begin(); it != textures_.end();)
    it = stale(it->second) ? Forget(textures_, spareTextures_, it) : std::next(it);
}

void GlRenderer::RenderFrame(const DrawList& list, const Letterbox& box, int dw, int dh) {
  // Advanced before any drawing, so what this frame uses is stamped with its own number and is not
  // stale in the check at the end.
  ++frame_;
  stats_ = {};
  stats_.batches = list.stats().batches;
  stats_.instances = list.stats().instances;

  // glClear obeys the scissor box, so with the last frame's box still on, the bars around the
  // picture would not be cleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(box.x, box.y, box.width, box.height);
  glScissor(box.x, box.y, box.width, box.height);
  // The viewport does not limit glClear, so the scissor keeps a camera's own clear off the bars.
  glEnable(GL_SCISSOR_TEST);

  // Every instance of the frame in one upload.
  const auto& inst = list.instances();
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t bytes = inst.size() * sizeof(DrawInstance);
  if (bytes > instanceCapacity_) {
    // At least doubles, so a slowly growing scene does not reallocate every frame: with room for
    // 100 instances (9600 bytes), 101 need 9696 and get 19200.
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  } else {
    // Fresh storage of the same size lets the driver keep the old data for draws still in
    // progress, instead of waiting for them before the upload.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), inst.data());

  for (const CameraView& view : list.views()) DrawView(list, view);
  if (frame_ % 120 == 0) ForgetUnused();
  // Runs in frames 1, 61, 121 and so on, so errors of the first frame show at once without asking
  // the driver in each frame.
  if (frame_ % 60 == 1) ReportErrors();
}

bool GlRenderer::ReportErrors() {
  GLenum err = glGetError();
  if (err == GL_NO_ERROR) return false;
  // GL may hold several error flags and hands out one a call. The rest are read off here so they
  // are not blamed on later drawing; the log names the first.
  while (glGetError() != GL_NO_ERROR) {
  }
  // A driver that refuses something says so once, instead of drawing wrong in silence.
  if (!errorReported_) {
    errorReported_ = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(err));
    Debug::LogError(std::string("OpenGL error ") + code + " while drawing");
  }
  return true;
}

void GlRenderer::DrawSky(const CameraView& view) {
  const Material& sky = RenderSettings::skybox();
  Color tint = sky.GetColor("_Tint");
  // Without a color of its own the horizon is the tint moved 45 % towards white: a channel of 0.2
  // becomes 0.56.
  Color horizon = sky.colors.count("_HorizonColor") ? sky.GetColor("_HorizonColor") : Color::Lerp(tint, Color::white(), 0.45f);
  Matrix4x4 inv = (view.projection * view.view).inverse();
  // Drawn after the opaque world at the far plane: pixels already covered
  // fail the depth test before any shading.
  glEnable(GL_DEPTH_TEST);
  // The sky lies at the depth the buffer is cleared to, so equal must pass; with GL_LESS it would
  // not appear at all.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_);
  glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, inv.data());
  glUniform3f(skyTint_, tint.r, tint.g, tint.b);
  glUniform3f(skyHorizon_, horizon.r, horizon.g, horizon.b);
  glBindVertexArray(emptyVao_);
  // No attributes are bound, so the vertex shader has to make the three corners from the vertex
  // number.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  CountDrawCall();
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawView(const DrawList& list, const CameraView& view) {
  glDepthMask(GL_TRUE);  // a masked depth buffer would not be cleared
  const bool sky = view.clearFlags == CameraClearFlags::Skybox;
  // Later views draw over earlier ones. Depth keeps their colors but not their depth, Nothing
  // keeps both, and Skybox leaves the color alone because the sky is about to cover it.
  switch (view.clearFlags) {
    case CameraClearFlags::Skybox: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::SolidColor:
      glClearColor(view.background.r, view.background.g, view.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  // A camera that sees nothing still has its clear and its sky.
  if (view.batchCount == 0) {
    if (sky) DrawSky(view);
    return;
  }

  glUseProgram(world_);
  Matrix4x4 vp = view.projection * view.view;
  glUniformMatrix4fv(wu_.viewProj, 1, GL_FALSE, vp.data());
  glUniform3f(wu_.cameraPos, view.position.x, view.position.y, view.position.z);
  Vector3 dir = Light::DefaultDirection();
  Color lightColor = Color::white();
  // Without a main light the default direction and white stay in force.
  if (const Light* l = Light::Main()) {
    dir = l->direction();
    // Intensity is multiplied into the color, so the shader has one light value: 0.4 at intensity
    // 2 arrives as 0.8, and results above 1 are passed on as they are.
    lightColor = Color{l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
  }
  glUniform3f(wu_.lightDir, dir.x, dir.y, dir.z);
  glUniform3f(wu_.lightColor, lightColor.r, lightColor.g, lightColor.b);
  const Color& amb = RenderSettings::ambientLight;
  glUniform3f(wu_.ambient, amb.r, amb.g, amb.b);
  // The shader gets the enum's own number, with 0 for no fog, so the values of fogMode and the
  // shader's tests must change together.
  glUniform1i(wu_.fogMode, RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0);
  glUniform3f(wu_.fogParams, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity);
  const Color& fc = RenderSettings::fogColor;
  glUniform3f(wu_.fogColor, fc.r, fc.g, fc.b);
  if (const DepthFogEffect* e = DepthFogEffect::Active()) {
    // Density and the color's alpha act as one factor: 0.8 and 0.5 give 0.4.
    float strength = std::clamp(e->maxDensity, 0.0f, 1.0f) * std::clamp(e->fogColor.a, 0.0f, 1.0f);
    glUniform3f(wu_.depthFog, e->startDistance, e->endDistance, strength);
    glUniform3f(wu_.depthFogColor, e->fogColor.r, e->fogColor.g, e->fogColor.b);
  } else {
    // Uniforms keep their value between draws, so without this the fog of an earlier view would go
    // on after the effect has ended.
    glUniform3f(wu_.depthFog, 0, 0, 0);
  }
  glUniform1i(wu_.tex, 0);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // clockwise front faces, as the meshes are built
  glCullFace(GL_BACK);
  // Starts as done when this view wants no sky, so the loop and the check after it need no second
  // test.
  bool skyDrawn = !sky;
  for (std::uint32_t i = view.firstBatch; i < view.firstBatch + view.batchCount; ++i) {
    const engine::DrawBatch& b = list.batches()[i];
    // Transparent batches write no depth, so a sky drawn after them would pass the depth test and
    // paint over them.
    if (b.transparent && !skyDrawn) {
      // The sky goes between the opaque world and what shows through.
      DrawSky(view);
      skyDrawn = true;
      // DrawSky changed the program and the culling. The world uniforms set above belong to world_
      // and are still there.
      glUseProgram(world_);
      glEnable(GL_CULL_FACE);
    }
    if (b.transparent) {
      glEnable(GL_BLEND);
      // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
      // gives 0.5 + 0.5 = 1, where the color factors would give 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Still tested against the opaque world, but not written, so one transparent surface does
      // not cut out another drawn after it.
      glDepthMask(GL_FALSE);
      // Sprites show from both sides, also when a negative scale turns their winding round.
      if (b.material->shader == "sprite") glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
    }
    DrawBatch(b);
  }
  // Reached with the sky still due when the view had no transparent batch.
  if (!skyDrawn) DrawSky(view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::DrawBatch(const engine::DrawBatch& b) {
  // Uploads the mesh if it is new or changed, which binds other buffers and vertex arrays, so it
  // comes before the bindings below.
  GpuMesh* g = MeshFor(*b.mesh);
  const Material& m = *b.material;
  glUniform1i(wu_.kind, ShaderKind(m.shader));
  glUniform4f(wu_.texST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
  glUniform1i(wu_.hasTex, b.texture ? 1 : 0);
  glBindTexture(GL_TEXTURE_2D, WorldTexture(b.texture));

  glBindVertexArray(g->vao);
  // Attribute pointers keep the buffer bound at the time of the call, and an upload leaves the
  // mesh's own buffer bound.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = sizeof(DrawInstance);
  // The batch is picked out of the shared buffer by moving the pointers: one starting at instance
  // 10 has its matrix at byte 960 and its color at 1024. The pointers are stored in the mesh's
  // vertex array, so they must be set anew for each batch.
  const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(DrawInstance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(DrawInstance, params)));
  glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
  CountDrawCall();
}

std::vector<std::uint8_t> GlRenderer::ReadPixels(int w, int h) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Reads the framebuffer now bound for reading. A window's back buffer is undefined after a swap,
  // so a picture of a frame has to be taken before it.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL delivers the bottom row first; callers get rows from the top.
  FlipRows(rgba, w, h);
  ReportErrors();
  return rgba;
}

}  // namespace engine
