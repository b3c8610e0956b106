/*
 * Builds the primitive shapes, keeps a mesh's bounds and version in step with its vertices, and
 * reads meshes from JSON. The builders append through AddVertex and AddTriangle, and both
 * Mesh::Build and ParseMeshJson end with MarkModified. Primitives are built once and shared, while
 * other names go through Resources to the loader. Code that edits the vertices directly must call
 * MarkModified afterwards, or the stored bounds stay those of the old shape.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <mutex>

#include "engine/log/Debug.h"

namespace engine {

namespace {
// Starts at 1, so 0 is not handed out as an id; atomic, so meshes made on different threads get
// different ids.
std::atomic<std::uint64_t> g_nextMeshId{1};

// Appends triangle (a, b, c), turned so that it faces along `outward`
// (clockwise seen from that side).
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
  const Vector3& pa = m.vertices[a];
  const Vector3& pb = m.vertices[b];
  const Vector3& pc = m.vertices[c];
  // The direction follows the corner order, so a result that points against `outward` means b and
  // c must change places. Its length is twice the area, which is why a tiny value marks a triangle
  // with no usable direction.
  Vector3 n = Vector3::Cross(pb - pa, pc - pa);
  if (n.sqrMagnitude() < 1e-14f) return;  // degenerate (pole caps)
  if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
  m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Appends to all three arrays at once, which keeps them equally long as Validate demands, and
// returns the new vertex's index.
std::uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(uv);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Each face has four vertices of its own, 24 in all, because corners shared between faces could
// not carry three different normals.
void BuildCube(Mesh& m) {
  struct Face {
    // The outward normal, then the directions in which the texture's u and v grow.
    Vector3 n, u, v;
  };
  const std::array<Face, 6> faces = {{{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
  for (const Face& f : faces) {
    // For the first face the centre is (0.5, 0, 0), so i0 lands at (0.5, -0.5, -0.5) and i2 at the
    // opposite corner (0.5, 0.5, 0.5).
    Vector3 c = f.n * 0.5f;
    auto i0 = AddVertex(m, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
    auto i1 = AddVertex(m, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
    auto i2 = AddVertex(m, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
    auto i3 = AddVertex(m, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
    AddTriangle(m, i0, i1, i2, f.n);
    AddTriangle(m, i0, i2, i3, f.n);
  }
}

// Rings of latitude from the south pole to the north pole. Each ring has a
// latitude (radians) and a vertical offset: a sphere uses offset 0, a
// capsule shifts its two halves apart, with the equator ring doubled.
void BuildRings(Mesh& m, const std::vector<std::pair<float, float>>& rings, float radius, int slices,
                float totalHeight) {
  // Indices count from here, so the rings can follow vertices the mesh already holds.
  const auto first = static_cast<std::uint32_t>(m.vertices.size());
  // The first and last columns share a position but need u 1 and u 0, so the seam is doubled: 16
  // slices make 17 columns.
  const int cols = slices + 1;
  for (size_t r = 0; r < rings.size(); ++r) {
    auto [lat, yOffset] = rings[r];
    for (int i = 0; i <= slices; ++i) {
      float lon = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
      Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      Vector3 p = n * radius + Vector3{0, yOffset, 0};
      // Follows height rather than latitude, so the texture is not stretched along a capsule's
      // wall: its lower equator ring at y -0.5 of a total height of 2 gets 0.25.
      float v = totalHeight > 0 ? (p.y + totalHeight * 0.5f) / totalHeight : 0.5f;
      AddVertex(m, p, n, {1.0f - static_cast<float>(i) / static_cast<float>(slices), v});
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int i = 0; i < slices; ++i) {
      // Corners a and b are neighbours on one ring, and c and d lie above them on the next.
      auto a = first + static_cast<std::uint32_t>(r * cols + i);
      auto b = a + 1;
      auto c = a + static_cast<std::uint32_t>(cols);
      auto d = c + 1;
      // The averaged normal tells AddTriangle which side is outside, so the winding need not be
      // worked out here. At a pole one ring shrinks to a point, and the flat one of the two
      // triangles is dropped.
      Vector3 out = (m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d]).normalized();
      AddTriangle(m, a, c, d, out);
      AddTriangle(m, a, d, b, out);
    }
}

// Radius 0.5 about the origin. 12 stacks make 13 rings, 15 degrees apart.
void BuildSphere(Mesh& m, int slices, int stacks) {
  std::vector<std::pair<float, float>> rings;
  for (int j = 0; j <= stacks; ++j) rings.emplace_back(-kPi / 2 + kPi * static_cast<float>(j) / static_cast<float>(stacks), 0.0f);
  BuildRings(m, rings, 0.5f, slices, 1.0f);
}

// Both loops include latitude 0, and the quads between those two rings form the straight wall.
// With 4 stacks per half there are 10 rings, reaching from y -1 to 1.
void BuildCapsule(Mesh& m, int slices, int stacksPerHalf) {
  std::vector<std::pair<float, float>> rings;
  for (int j = 0; j <= stacksPerHalf; ++j)
    rings.emplace_back(-kPi / 2 + (kPi / 2) * static_cast<float>(j) / static_cast<float>(stacksPerHalf), -0.5f);
  for (int j = 0; j <= stacksPerHalf; ++j)
    rings.emplace_back((kPi / 2) * static_cast<float>(j) / static_cast<float>(stacksPerHalf), 0.5f);
  BuildRings(m, rings, 0.5f, slices, 2.0f);
}

void BuildCylinder(Mesh& m, int slices) {
  // Here h is half the height, so the cylinder reaches from y -1 to 1.
  const float r = 0.5f, h = 1.0f;
  const auto side = static_cast<std::uint32_t>(m.vertices.size());
  for (int i = 0; i <= slices; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
    Vector3 n{std::cos(a), 0, std::sin(a)};
    float u = static_cast<float>(i) / static_cast<float>(slices);
    AddVertex(m, n * r + Vector3{0, -h, 0}, n, {u, 0});
    AddVertex(m, n * r + Vector3{0, h, 0}, n, {u, 1});
  }
  for (int i = 0; i < slices; ++i) {
    // Side vertices come in pairs, bottom then top, so a + 1 is above a, and a + 2 and a + 3 are
    // the next pair round.
    auto a = side + static_cast<std::uint32_t>(2 * i);
    Vector3 out = (m.normals[a] + m.normals[a + 2]).normalized();
    AddTriangle(m, a, a + 1, a + 3, out);
    AddTriangle(m, a, a + 3, a + 2, out);
  }
  // The caps repeat the rim with vertical normals; sharing the side's vertices would shade the
  // edge as if it were round.
  for (float sy : {-1.0f, 1.0f}) {
    Vector3 n{0, sy, 0};
    auto centre = AddVertex(m, {0, sy * h, 0}, n, {0.5f, 0.5f});
    const auto ring = static_cast<std::uint32_t>(m.vertices.size());
    for (int i = 0; i <= slices; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
      AddVertex(m, {std::cos(a) * r, sy * h, std::sin(a) * r}, n, {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (int i = 0; i < slices; ++i)
      AddTriangle(m, centre, ring + static_cast<std::uint32_t>(i), ring + static_cast<std::uint32_t>(i) + 1, n);
  }
}

void BuildPlane(Mesh& m) {
  // 10 by 10 cells of size 1 take 121 vertices and make 200 triangles.
  const int cells = 10;
  const Vector3 up{0, 1, 0};
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
      // x and z fall from 5 to -5 as u and v rise from 0 to 1.
      AddVertex(m, {5 - 10 * fx, 0, 5 - 10 * fz}, up, {fx, fz});
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      auto a = static_cast<std::uint32_t>(z * (cells + 1) + x);
      auto b = a + 1, c = a + static_cast<std::uint32_t>(cells + 1), d = c + 1;
      AddTriangle(m, a, c, d, up);
      AddTriangle(m, a, d, b, up);
    }
}

// Faces along negative z, with v growing upwards.
void BuildQuad(Mesh& m) {
  const Vector3 n{0, 0, -1};
  auto a = AddVertex(m, {-0.5f, -0.5f, 0}, n, {0, 0});
  auto b = AddVertex(m, {0.5f, -0.5f, 0}, n, {1, 0});
  auto c = AddVertex(m, {0.5f, 0.5f, 0}, n, {1, 1});
  auto d = AddVertex(m, {-0.5f, 0.5f, 0}, n, {0, 1});
  AddTriangle(m, a, b, c, n);
  AddTriangle(m, a, c, d, n);
}

struct PrimitiveName {
  PrimitiveType type;
  const char* name;
};
// Primitive sizes its array by this table and indexes it by enum value, so the types must number 0
// to 5 with one entry each.
constexpr std::array<PrimitiveName, 6> kPrimitiveNames = {{{PrimitiveType::Cube, "cube"},
                                                           {PrimitiveType::Sphere, "sphere"},
                                                           {PrimitiveType::Capsule, "capsule"},
                                                           {PrimitiveType::Cylinder, "cylinder"},
                                                           {PrimitiveType::Plane, "plane"},
                                                           {PrimitiveType::Quad, "quad"}}};
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}
// A copy gets an id of its own, so it can be told from the mesh it came from. The version is not
// carried over, but the bounds are, since the vertices are the same.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), triangles(o.triangles), source(o.source),
      id_(g_nextMeshId++), bounds_(o.bounds_) {}
// Assignment keeps this mesh's id and raises its version instead; assigning a mesh to itself
// changes neither.
Mesh& Mesh::operator=(const Mesh& o) {
  if (this == &o) return *this;
  name = o.name;
  vertices = o.vertices;
  normals = o.normals;
  uv = o.uv;
  triangles = o.triangles;
  source = o.source;
  MarkModified();
  return *this;
}

// The version goes up even when the mesh is empty, so removing all vertices also shows as a
// change.
void Mesh::MarkModified() {
  ++version_;
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box: x values 2 and 6 give centre 4
  // and extent 2, not a box reaching back to 0.
  Vector3 lo = vertices.front(), hi = vertices.front();
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  // The condition leaves out an incomplete last triangle.
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    auto a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left unnormalized on purpose of the sum: larger triangles weigh more in the normal of a
    // vertex they share.
    Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vector3& n : normals) n = n.normalized();
  MarkModified();
}

// An empty result means the mesh is valid. Normals and uv may be missing altogether, but when
// present they need one entry per vertex.
std::string Mesh::Validate() const {
  if (triangles.size() % 3 != 0) return "the triangle list is not a multiple of 3";
  if (!normals.empty() && normals.size() != vertices.size()) return "normals and vertices differ in count";
  if (!uv.empty() && uv.size() != vertices.size()) return "uv and vertices differ in count";
  for (std::uint32_t i : triangles)
    if (i >= vertices.size()) return "triangle index " + std::to_string(i) + " is past the last vertex";
  return {};
}

Mesh Mesh::Build(PrimitiveType type) {
  Mesh m;
  switch (type) {
    case PrimitiveType::Cube: BuildCube(m); break;
    // Few vertices: squads draw dozens of these, and the software renderer
    // shades vertices on one thread. Slices stay a multiple of 4 so the
    // extents are exact.
    case PrimitiveType::Sphere: BuildSphere(m, 16, 12); break;
    case PrimitiveType::Capsule: BuildCapsule(m, 12, 4); break;
    case PrimitiveType::Cylinder: BuildCylinder(m, 16); break;
    case PrimitiveType::Plane: BuildPlane(m); break;
    case PrimitiveType::Quad: BuildQuad(m); break;
  }
  // The source is the name that FindMesh understands, so a primitive written to JSON reads back as
  // the same shared mesh.
  m.name = m.source = PrimitiveName(type);
  m.MarkModified();
  return m;
}

// All six are built on the first call, and call_once makes other threads wait for it. Every caller
// gets the same pointer, which lets the draw list batch objects of one shape by comparing
// addresses.
std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  static std::once_flag once;
  static std::array<std::shared_ptr<const Mesh>, kPrimitiveNames.size()> built;
  std::call_once(once, [] {
    for (const auto& p : kPrimitiveNames) built[static_cast<size_t>(p.type)] = std::make_shared<Mesh>(Build(p.type));
  });
  return built[static_cast<size_t>(type)];
}

// The match is exact, including case: "Cube" is not a primitive and would be looked for as an
// asset.
std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view name) {
  for (const auto& p : kPrimitiveNames)
    if (name == p.name) return p.type;
  return std::nullopt;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
  for (const auto& p : kPrimitiveNames)
    if (p.type == type) return p.name;
  return "cube";
}

// Returns nothing on bad input and puts the reason in `error` when that is not null.
std::optional<Mesh> ParseMeshJson(const Json& j, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Mesh> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("a mesh file must be a JSON object");
  // A missing key is fine and leaves the list empty; false means a wrong type. The lists are flat,
  // so two vertices are six numbers in a row.
  auto numbers = [&](const char* key, std::vector<float>& out) -> bool {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return false;
    for (const Json& v : *it) {
      if (!v.is_number()) return false;
      out.push_back(v.get<float>());
    }
    return true;
  };
  std::vector<float> pos, nrm, uv;
  if (!numbers("vertices", pos) || !numbers("normals", nrm) || !numbers("uv", uv))
    return fail("\"vertices\", \"normals\" and \"uv\" must be arrays of numbers");
  if (pos.size() % 3 || nrm.size() % 3 || uv.size() % 2) return fail("vertex arrays have a wrong length");
  Mesh m;
  for (size_t i = 0; i < pos.size(); i += 3) m.vertices.push_back({pos[i], pos[i + 1], pos[i + 2]});
  for (size_t i = 0; i < nrm.size(); i += 3) m.normals.push_back({nrm[i], nrm[i + 1], nrm[i + 2]});
  for (size_t i = 0; i < uv.size(); i += 2) m.uv.push_back({uv[i], uv[i + 1]});
  if (auto it = j.find("triangles"); it != j.end()) {
    if (!it->is_array()) return fail("\"triangles\" must be an array of indices");
    for (const Json& v : *it) {
      // Whole numbers stored as signed are accepted when not negative; a value written as 1.0 is
      // refused.
      if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
        return fail("\"triangles\" must hold non-negative integers");
      m.triangles.push_back(v.get<std::uint32_t>());
    }
  }
  // Checked before anything uses the indices, so a bad file is refused with a reason rather than
  // drawn in part.
  if (std::string why = m.Validate(); !why.empty()) return fail(why);
  if (m.normals.empty()) m.RecalculateNormals();
  // RecalculateNormals has already done this when the file had no normals; a file that brings its
  // own still needs its bounds.
  m.MarkModified();
  return m;
}

std::shared_ptr<Mesh> ResourceLoader<Mesh>::Load(std::string_view path) {
  auto file = Assets::Find(path, {".json", ""});
  // A missing file gives null without a log line; one that is found but cannot be used is logged.
  if (!file) return nullptr;
  std::string error;
  auto json = Assets::ReadJsonFile(*file, &error);
  std::optional<Mesh> mesh = json ? ParseMeshJson(*json, &error) : std::nullopt;
  if (!mesh) {
    Debug::LogError("mesh " + std::string(path) + ": " + (error.empty() ? "cannot be read" : error));
    return nullptr;
  }
  // Keeping the path as the source lets FieldCodec write the mesh back as the same reference.
  mesh->name = mesh->source = std::string(path);
  return std::make_shared<Mesh>(std::move(*mesh));
}

// Primitive names are tried first, so an asset called "cube" cannot be reached by that bare name.
MeshPtr FindMesh(std::string_view nameOrPath) {
  if (auto p = Mesh::PrimitiveFromName(nameOrPath)) return Mesh::Primitive(*p);
  return Resources::Load<Mesh>(nameOrPath);
}

void FieldCodec<MeshPtr>::Read(const Json& j, MeshPtr& v, ReadContext*) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) throw JsonError("a mesh is a primitive name or a mesh asset path");
  std::string name = j.get<std::string>();
  // The result is held aside until it is known to exist, so a failed read leaves `v` as it was.
  MeshPtr m = FindMesh(name);
  if (!m)
    throw JsonError("unknown mesh \"" + name + "\" (primitives: cube, sphere, capsule, cylinder, plane, quad)");
  v = std::move(m);
}

Json FieldCodec<MeshPtr>::Write(const MeshPtr& v, WriteContext*) {
  if (!v) return nullptr;
  // A mesh with no source, such as one made in code, is written by its name, which reads back only
  // if FindMesh knows it.
  return v->source.empty() ? Json(v->name) : Json(v->source);
}

}  // namespace engine
