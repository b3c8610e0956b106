// Built-in meshes: sizes, consistent arrays, and triangles that face
// outwards (the window culls back faces, so a flipped triangle is a hole).

#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

struct PrimitiveCase {
  PrimitiveType type;
  const char* name;
  Vector3 min, max;
  // Open shapes have no inside to point away from, so their faces are checked against the vertex
  // normals instead.
  bool closed;  // a solid whose every face points away from its centre
};

const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Cube, "cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveType::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveType::Plane, "plane", {-5, 0, -5}, {5, 0, 5}, false},
    {PrimitiveType::Quad, "quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
};

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// For a capsule the "centre" a face points away from is the nearest point
// on its axis segment; for other solids it is the origin.
Vector3 InnerPoint(PrimitiveType t, Vector3 p) {
  // The capsule spans y from -1 to 1 with radius 0.5, so its axis segment ends at -0.5 and 0.5. A
  // point at y = 0.8 is measured from (0, 0.5, 0), the centre of the upper cap.
  if (t == PrimitiveType::Capsule) return {0, std::clamp(p.y, -0.5f, 0.5f), 0};
  // Side faces are measured from the axis at their own height, which leaves a purely horizontal
  // direction. Cap faces lie at y = -1 or 1 and fall through to the origin; 0.999 leaves room for
  // rounding.
  if (t == PrimitiveType::Cylinder && std::fabs(p.y) < 0.999f) return {0, p.y, 0};
  return {};
}

TEST(MeshPrimitiveTest, EveryPrimitiveHasItsSizeAndOutwardFaces) {
  for (const auto& c : kPrimitives) {
    SCOPED_TRACE(c.name);
    MeshPtr m = Mesh::Primitive(c.type);
    ASSERT_TRUE(m);
    // An empty string means that the mesh passed; otherwise the text would name the problem.
    EXPECT_EQ(m->Validate(), "");
    EXPECT_EQ(m->source, c.name);
    ASSERT_GT(m->triangles.size(), 0u);
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    ASSERT_EQ(m->uv.size(), m->vertices.size());
    ExpectNear(m->bounds().min(), c.min, "bounds min");
    ExpectNear(m->bounds().max(), c.max, "bounds max");
    for (const Vector3& n : m->normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-4f);

    int wrong = 0, disagree = 0;
    for (size_t t = 0; t < m->triangles.size(); t += 3) {
      Vector3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
              cc = m->vertices[m->triangles[t + 2]];
      // The order of the corners sets the sign of this cross product, so swapping two of them
      // turns the face round.
      Vector3 face = Vector3::Cross(b - a, cc - a);
      // A triangle without area has a zero cross product and so no direction to test. The
      // assertion ends the whole test here.
      ASSERT_GT(face.sqrMagnitude(), 0.0f) << "degenerate triangle " << t / 3;
      Vector3 centroid = (a + b + cc) / 3.0f;
      // For open shapes this is the first corner's normal, so both counters below then test the
      // same thing.
      Vector3 outward = c.closed ? centroid - InnerPoint(c.type, centroid) : m->normals[m->triangles[t]];
      // Bad triangles are counted and compared once at the end, so a flipped mesh gives one
      // failure instead of one per triangle.
      if (Vector3::Dot(face, outward) <= 0) ++wrong;
      if (Vector3::Dot(face, m->normals[m->triangles[t]]) <= 0) ++disagree;
    }
    EXPECT_EQ(wrong, 0) << "triangles facing inwards";
    EXPECT_EQ(disagree, 0) << "triangles whose winding disagrees with their normals";
  }
}

TEST(MeshPrimitiveTest, NamesAndAssetsResolve) {
  for (const auto& c : kPrimitives) {
    EXPECT_EQ(Mesh::PrimitiveFromName(c.name), c.type) << c.name;
    EXPECT_EQ(FindMesh(c.name), Mesh::Primitive(c.type)) << "primitives are shared";
  }
  EXPECT_FALSE(Mesh::PrimitiveFromName("Cube")) << "names are lower case, like the template form";
  EXPECT_FALSE(FindMesh("Meshes/nothing-here"));
}

TEST(MeshPrimitiveTest, MeshFilesAreCheckedWhenParsed) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: accepted
  };
  // Each rejected text breaks one rule. Index 2 needs three vertices where only two are given, and
  // five numbers cannot be split into x, y, z triples. The expected error is only a part of the
  // message, so the wording around it may change.
  const Case cases[] = {
      {R"({"vertices":[0,0,0, 0,1,0, 1,0,0], "triangles":[0,1,2]})", nullptr},
      {R"({"vertices":[0,0,0, 0,1,0], "triangles":[0,1,2]})", "past the last vertex"},
      {R"({"vertices":[0,0,0, 0,1], "triangles":[]})", "wrong length"},
      {R"({"vertices":[0,0,0, 0,1,0, 1,0,0], "triangles":[0,1]})", "multiple of 3"},
      {R"({"vertices":[0,0,0, 0,1,0, 1,0,0], "triangles":[0,1,-2]})", "non-negative"},
      {R"({"vertices":"lots"})", "arrays of numbers"},
      {R"({"vertices":[0,0,0, 0,1,0, 1,0,0], "normals":[0,0,1], "triangles":[0,1,2]})", "differ in count"},
      {R"([1,2,3])", "JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    auto mesh = ParseMeshJson(Json::parse(c.json), &error);
    if (!c.error) {
      ASSERT_TRUE(mesh) << error;
      ASSERT_EQ(mesh->normals.size(), 3u) << "normals are computed when absent";
      Vector3 n = mesh->normals[0];
      // With the accepted triangle this is (0,1,0) x (1,0,0) = (0,0,-1), so the computed normal
      // has to point towards negative z.
      Vector3 face = Vector3::Cross(mesh->vertices[1] - mesh->vertices[0], mesh->vertices[2] - mesh->vertices[0]);
      EXPECT_GT(Vector3::Dot(n, face), 0.0f);
    } else {
      EXPECT_FALSE(mesh);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(MeshPrimitiveTest, EditedMeshesGetNewBoundsAndVersion) {
  // Build gives this test a mesh of its own. Scaling the shared one from Primitive would change
  // the quad for the other tests too.
  Mesh m = Mesh::Build(PrimitiveType::Quad);
  auto before = m.version();
  for (Vector3& v : m.vertices) v = v * 4.0f;
  // The vertices were written directly, so this call is what brings the bounds and version up to
  // date. The corner at 0.5 moves to 0.5 * 4 = 2.
  m.MarkModified();
  EXPECT_GT(m.version(), before);
  ExpectNear(m.bounds().max(), {2, 2, 0}, "scaled bounds");
  Mesh copy = m;
  EXPECT_NE(copy.id(), m.id()) << "a copy is a different mesh for the GPU cache";
}

}  // namespace
