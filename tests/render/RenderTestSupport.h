#pragma once
// A world with the render test assets (tests/render/assets) over the
// project's, and helpers to build renderers quickly.

#include <string>

#include "engine/object/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace tolvan::test {

class RenderTest : public WorldTest {
 protected:
  std::vector<std::filesystem::path> ExtraAssetDirs() override { return {SourceDir() / "tests/render/assets"}; }

  // A camera at `position` looking down +z (perspective, 60 degrees).
  engine::Camera* MakeCamera(engine::Vector3 position = {0, 0, -10}, float depth = 0,
                             unsigned mask = engine::LayerMask::kEverything) {
    auto* go = engine::GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->depth = depth;
    cam->cullingMask = mask;
    return cam;
  }
  engine::MeshRenderer* MakeBox(engine::Vector3 position, engine::MaterialPtr material,
                                engine::PrimitiveType shape = engine::PrimitiveType::Cube) {
    auto* go = engine::GameObject::Create("Box");
    go->transform()->SetPosition(position);
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Primitive(shape);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->material = std::move(material);
    return r;
  }
};

}  // namespace tolvan::test
