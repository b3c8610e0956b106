#pragma once
// Triangle meshes: positions, normals, texture coordinates and indices.
// Built-in primitives (cube, sphere, capsule, cylinder, plane, quad) have
// the usual sizes: a unit cube, a sphere of diameter 1, a capsule and a
// cylinder 2 high with radius 0.5, a 10 x 10 plane facing up and a 1 x 1
// quad facing -z (towards a camera that looks down +z).
//
// Front faces wind clockwise as seen from outside (left-handed, y up).

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/math/Vector.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

struct Bounds {
  Vector3 center{};
  Vector3 extents{};  // half the size along each axis
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> triangles;  // three indices per triangle

  // Identity for GPU caches; the version changes with MarkModified.
  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }
  // Call after editing the arrays: recomputes the bounds and tells the
  // renderer to upload the mesh again.
  void MarkModified();
  const Bounds& bounds() const { return bounds_; }
  // Face-weighted vertex normals from the triangles.
  void RecalculateNormals();
  // Empty when the arrays agree with each other; otherwise what is wrong.
  std::string Validate() const;

  // The shared instance of a primitive (never modify it).
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);
  static const char* PrimitiveName(PrimitiveType type);
  static Mesh Build(PrimitiveType type);

  // The asset path a mesh was loaded from ("Meshes/rock"), or the
  // primitive name; templates write it back.
  std::string source;

 private:
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  Bounds bounds_{};
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Mesh files are JSON: {"vertices":[x,y,z,...], "normals":[...], "uv":[u,v,...],
// "triangles":[i,j,k,...]}; normals are computed when absent.
template <>
struct ResourceLoader<Mesh> {
  static std::shared_ptr<Mesh> Load(std::string_view path);
};
// Parses the JSON form above; nullopt with a message on bad data.
std::optional<Mesh> ParseMeshJson(const Json& j, std::string* error);

// In templates a mesh is a primitive name ("cube", "sphere", "capsule",
// "cylinder", "plane", "quad") or a mesh asset path ("Meshes/rock").
template <>
struct FieldCodec<MeshPtr> {
  static void Read(const Json& j, MeshPtr& v, ReadContext*);
  static Json Write(const MeshPtr& v, WriteContext*);
  static void Copy(const MeshPtr& s, MeshPtr& d, CopyContext*) { d = s; }
};

// Resolves a primitive name or mesh asset path; null when neither exists.
MeshPtr FindMesh(std::string_view nameOrPath);

}  // namespace engine
