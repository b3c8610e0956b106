// What a frame draws: cameras in depth order, culling by layer and view,
// batching of renderers that share mesh and material, per-renderer values
// carried per instance, and transparent surfaces far to near.

#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

// Holds two plain materials and builds a draw list from whatever the world contains at that
// moment. Tests place cameras and boxes, call Frame() and read the views, batches and instances
// back.
class DrawListTest : public tolvan::test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    red = std::make_shared<Material>();
    red->color = Color::red();
    blue = std::make_shared<Material>();
    blue->color = Color::blue();
  }
  // A new list per call carries nothing over from an earlier frame. Tests about reuse between
  // frames keep a list of their own and call Build() on it.
  DrawList Frame() {
    DrawList list;
    list.Build();
    return list;
  }
  // Shared pointers, so boxes given the same one really share a material and can be batched
  // together.
  MaterialPtr red, blue;
};

TEST_F(DrawListTest, ATrackOfBoxesIsOneBatch) {
  MakeCamera({0, 5, -10});
  // x cycles through -1, 0 and 1 while z runs from 0 to 299, like three lanes going away from the
  // camera.
  for (int i = 0; i < 300; ++i) MakeBox({static_cast<float>(i % 3 - 1), 0, static_cast<float>(i)}, red);
  for (int i = 0; i < 10; ++i) MakeBox({0, 1, static_cast<float>(i)}, blue);
  for (int i = 0; i < 5; ++i) MakeBox({0, 2, static_cast<float>(i)}, red, PrimitiveType::Sphere);
  DrawList list = Frame();
  ASSERT_EQ(list.views().size(), 1u);
  EXPECT_EQ(list.stats().batches, 3) << "cubes in red, cubes in blue, spheres in red";
  // 300 red cubes, 10 blue cubes and 5 red spheres.
  EXPECT_EQ(list.stats().instances, 315);
  for (const DrawBatch& b : list.batches()) {
    // Batches do not own their instances: firstInstance and instanceCount mark a range in the one
    // array of the list.
    for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
      EXPECT_EQ(list.instances()[i].color, b.material->color) << "each instance carries its batch's colour";
    EXPECT_FALSE(b.transparent);
  }
}

TEST_F(DrawListTest, OnlyVisibleRenderersOnCulledLayersAreDrawn) {
  const int museum = LayerMask::NameToLayer("Museum");
  // Everything except the Museum layer, which a later row moves its box onto.
  MakeCamera({0, 0, -10}, 0, LayerMask::kEverything & ~LayerMask::Bit(museum));
  struct Case {
    const char* what;
    Vector3 position;
    bool drawn;
    // Applied after the box is made and before the list is built. The lambdas capture nothing, so
    // they convert to a plain function pointer.
    void (*change)(MeshRenderer*);
  };
  // The rows that change the object keep it at the origin, where the first row shows a box is
  // drawn, so only the change can explain its absence. The destroyed row uses Destroy with no
  // frame before the build, so the list itself must skip an object waiting to go.
  const Case cases[] = {
      {"in front", {0, 0, 0}, true, [](MeshRenderer*) {}},
      {"behind the camera", {0, 0, -20}, false, [](MeshRenderer*) {}},
      {"far off to the side", {200, 0, 0}, false, [](MeshRenderer*) {}},
      {"beyond the far plane", {0, 0, 2000}, false, [](MeshRenderer*) {}},
      {"partly inside the left edge", {-3.6f, 0, 0}, true, [](MeshRenderer*) {}},
      {"on a layer the camera does not draw", {0, 0, 0}, false,
       [](MeshRenderer* r) { r->gameObject()->SetLayer(LayerMask::NameToLayer("Museum")); }},
      {"on an inactive object", {0, 0, 0}, false, [](MeshRenderer* r) { r->gameObject()->SetActive(false); }},
      {"disabled", {0, 0, 0}, false, [](MeshRenderer* r) { r->SetEnabled(false); }},
      {"destroyed this frame", {0, 0, 0}, false, [](MeshRenderer* r) { Destroy(r->gameObject()); }},
      {"without a mesh", {0, 0, 0}, false, [](MeshRenderer* r) { r->GetComponent<MeshFilter>()->mesh.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer* r = MakeBox(c.position, red);
    c.change(r);
    DrawList list = Frame();
    EXPECT_EQ(list.stats().instances, c.drawn ? 1 : 0);
    // Removed at once, since the next row expects exactly 0 or 1 instances in the whole world.
    DestroyImmediate(r->gameObject());
  }
}

TEST_F(DrawListTest, CamerasDrawInDepthOrderEachWithItsOwnMask) {
  const int other = LayerMask::NameToLayer("Other");
  // Made before the main camera but with the higher depth (5 against -1), so drawing in creation
  // order would fail the test.
  Camera* overlay = MakeCamera({0, 0, -10}, 5, LayerMask::Bit(other));
  overlay->clearFlags = CameraClearFlags::Depth;
  // The two masks complement each other, so a box is drawn by exactly one of the cameras.
  Camera* main = MakeCamera({0, 0, -10}, -1, LayerMask::kEverything & ~LayerMask::Bit(other));
  MakeBox({0, 0, 0}, red);
  MakeBox({1, 0, 0}, red)->gameObject()->SetLayer(other);
  MakeBox({2, 0, 0}, blue);
  DrawList list = Frame();
  ASSERT_EQ(list.views().size(), 2u);
  EXPECT_EQ(list.views()[0].camera, main);
  EXPECT_EQ(list.views()[1].camera, overlay);
  // The main camera sees the red box at x 0 and the blue one at x 2. The red box at x 1 is on the
  // other layer and forms the overlay's single batch, although it shares mesh and material with
  // the first.
  EXPECT_EQ(list.views()[0].batchCount, 2u);
  EXPECT_EQ(list.views()[1].batchCount, 1u);
  EXPECT_EQ(list.views()[1].clearFlags, CameraClearFlags::Depth);
  overlay->gameObject()->SetActive(false);
  EXPECT_EQ(Frame().views().size(), 1u) << "a camera on an inactive object draws nothing";
}

TEST_F(DrawListTest, PropertyBlocksTravelPerInstanceWithoutSplittingTheBatch) {
  MakeCamera();
  auto member = std::make_shared<Material>("member");
  member->SetFloat("_AnimLen", 0.8f);
  member->SetFloat("_Gloss", 0.3f);
  std::vector<MeshRenderer*> squad;
  for (int i = 0; i < 55; ++i) {
    MeshRenderer* r = MakeBox({static_cast<float>(i % 5) - 2, 0, static_cast<float>(i / 5)}, member, PrimitiveType::Capsule);
    MaterialPropertyBlock block;
    // i / 55 differs for each member, so a value lost or copied to a neighbour shows up as a
    // duplicate below.
    block.SetFloat("_Progress", static_cast<float>(i) / 55.0f);
    // A colour in the block also travels with the instance, so this member must stay in the large
    // batch.
    if (i == 7) block.SetColor("_Color", Color::green());
    r->SetPropertyBlock(block);
    squad.push_back(r);
  }
  // One renderer with a value that has no per-instance slot gets a batch of its own.
  MaterialPropertyBlock odd;
  odd.SetFloat("_Wobble", 2);
  // The new block replaces the old one, so this member also loses its _Progress of 3/55; its
  // params.x reads 0 below.
  squad[3]->SetPropertyBlock(odd);

  DrawList list = Frame();
  ASSERT_EQ(list.stats().batches, 2);
  std::vector<float> progress;
  int green = 0;
  for (const DrawBatch& b : list.batches()) {
    // Only a batch split off for its own values carries overrides; here that is the single _Wobble
    // renderer, leaving 54 in the other batch.
    if (b.overrides) {
      EXPECT_EQ(b.instanceCount, 1u);
      EXPECT_FLOAT_EQ(b.overrides->GetFloat("_Wobble"), 2);
      EXPECT_FLOAT_EQ(list.instances()[b.firstInstance].params.x, 0) << "no _Progress in that block";
      continue;
    }
    EXPECT_EQ(b.instanceCount, 54u);
    for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
      progress.push_back(list.instances()[i].params.x);
      EXPECT_FLOAT_EQ(list.instances()[i].params.y, 0.3f) << "_Gloss from the material";
      if (list.instances()[i].color == Color::green()) ++green;
    }
  }
  // Sorting puts equal values side by side, which is what adjacent_find needs to prove that there
  // are no duplicates.
  std::sort(progress.begin(), progress.end());
  EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "each member its own phase";
  EXPECT_EQ(green, 1);
}

TEST_F(DrawListTest, TransparentSurfacesDrawAfterOpaqueFarToNear) {
  MakeCamera();
  auto glass = std::make_shared<Material>("transparent");
  glass->color = Color{1, 1, 1, 0.5f};
  // The camera stands at z -10 looking along +z, so a larger z is farther away. The glass is made
  // in the order 1, 8, 4, so neither creation order nor its reverse gives the expected result.
  MeshRenderer* nearGlass = MakeBox({0, 0, 1}, glass);
  MeshRenderer* farGlass = MakeBox({0, 0, 8}, glass);
  MeshRenderer* midGlass = MakeBox({0, 0, 4}, glass);
  MakeBox({0, 0, 20}, red);
  // A tint with alpha below 1 makes an opaque material's renderer transparent too.
  MeshRenderer* faded = MakeBox({0, 0, 2}, red);
  MaterialPropertyBlock fade;
  fade.SetColor("_Color", Color{1, 0, 0, 0.25f});
  faded->SetPropertyBlock(fade);

  // Walks the batches in draw order and collects the z translation of each transparent instance.
  // An opaque batch after a transparent one fails on the way.
  auto transparentOrder = [](const DrawList& list) {
    std::vector<float> z;
    bool seenTransparent = false;
    for (const DrawBatch& b : list.batches()) {
      EXPECT_TRUE(b.transparent || !seenTransparent) << "opaque batches come first";
      seenTransparent |= b.transparent;
      if (b.transparent)
        for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i)
          z.push_back(list.instances()[i].model.m[3][2]);
    }
    return z;
  };
  DrawList list = Frame();
  EXPECT_EQ(transparentOrder(list), (std::vector<float>{8, 4, 2, 1}));
  // In order: the opaque red box, the glass at 8 and 4, the faded box at 2, the glass at 1. The
  // faded box has another material and lies between the panes, so the nearest pane cannot join the
  // others without breaking the depth order.
  EXPECT_EQ(list.stats().batches, 4) << "far and middle glass are neighbours and share a batch";
  (void)nearGlass, (void)midGlass;

  // A higher sorting order draws later whatever its distance.
  farGlass->sortingOrder = 1;
  // The glass at z 8 now comes last, while the rest, still at the default order, stay sorted far
  // to near.
  EXPECT_EQ(transparentOrder(Frame()), (std::vector<float>{4, 2, 1, 8}));
}

// The list keeps its key table between frames: more materials than the
// table first holds must still each get a batch of their own, a frame with
// fewer keys after one with many must not keep the old ones, and renderers
// of one batch keep the order they were made in, frame after frame.
TEST_F(DrawListTest, ManyMaterialsKeepTheirOwnBatchesFrameAfterFrame) {
  MakeCamera({0, 5, -10});
  std::vector<MaterialPtr> materials;
  std::vector<MeshRenderer*> renderers;
  for (int m = 0; m < 150; ++m) {
    materials.push_back(std::make_shared<Material>());
    // A different red for each material, so an instance that lands in the wrong batch is caught by
    // its colour.
    materials.back()->color = Color{static_cast<float>(m) / 150.0f, 0, 0, 1};
    for (int k = 0; k < 2; ++k)
      renderers.push_back(MakeBox({static_cast<float>(k), 0, static_cast<float>(m % 20)}, materials.back()));
  }
  // Kept outside the loop on purpose: a new list per frame would never reuse the key table.
  DrawList list;
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    list.Build();
    ASSERT_EQ(list.stats().batches, 150);
    for (const DrawBatch& b : list.batches()) {
      ASSERT_EQ(b.instanceCount, 2u);
      const DrawInstance& first = list.instances()[b.firstInstance];
      const DrawInstance& second = list.instances()[b.firstInstance + 1];
      EXPECT_EQ(first.color, b.material->color);
      // The two boxes of a material were made at x 0 and then x 1, so the x translation tells
      // which came first.
      EXPECT_LT(first.model.m[3][0], second.model.m[3][0]) << "renderers of a batch stay in the order they were made";
    }
  }
  // Most renderers gone: only the keys still drawn are left.
  for (size_t i = 4; i < renderers.size(); ++i) renderers[i]->SetEnabled(false);
  list.Build();
  // The four renderers left are the pairs of the first two materials, hence 2 batches of 2.
  EXPECT_EQ(list.stats().batches, 2);
  EXPECT_EQ(list.stats().instances, 4);
}

// Room made for a scene's renderers at its load: frames that show more and
// more of them (a squad growing, each member with its own material) keep
// the same buffers and still draw every one.
TEST_F(DrawListTest, ReservedForASceneItsFramesGrowNoBuffer) {
  MakeCamera({0, 5, -10});
  std::vector<MeshRenderer*> renderers;
  for (int i = 0; i < 200; ++i) {
    auto own = std::make_shared<Material>();
    // Every fourth material has alpha 0.5, so the reserved room must serve transparent renderers
    // as well as opaque ones.
    own->color = Color{static_cast<float>(i) / 200.0f, 1, 0, i % 4 == 0 ? 0.5f : 1.0f};
    renderers.push_back(MakeBox({static_cast<float>(i % 5 - 2), 0, static_cast<float>(i / 5)}, own));
    // Hidden at first, so the first Build() draws nothing and the buffer addresses taken after it
    // owe their room to Reserve().
    renderers.back()->SetEnabled(false);
  }
  DrawList list;
  list.Reserve(renderers.size(), 1);
  list.Build();
  // A vector that outgrows its capacity moves its data, so an unchanged address shows that no
  // buffer grew.
  const DrawInstance* instances = list.instances().data();
  const DrawBatch* batches = list.batches().data();
  // Doubles from 1 to 128; the next step, 256, would pass the 200 renderers. Those enabled in
  // earlier rounds stay on.
  for (size_t shown = 1; shown <= renderers.size(); shown *= 2) {
    SCOPED_TRACE(std::to_string(shown) + " shown");
    for (size_t i = 0; i < shown; ++i) renderers[i]->SetEnabled(true);
    list.Build();
    EXPECT_EQ(list.stats().instances, static_cast<int>(shown));
    EXPECT_EQ(list.stats().batches, static_cast<int>(shown)) << "one material each";
    EXPECT_EQ(list.instances().data(), instances);
    EXPECT_EQ(list.batches().data(), batches);
  }
}

TEST_F(DrawListTest, SpritesAndRenderersWithoutMaterial) {
  MakeCamera();
  auto* go = GameObject::Create("Hint");
  auto* sprite = go->AddComponent<SpriteRenderer>();
  sprite->sprite = Resources::Load<Texture>("Textrues/checker");
  sprite->pixelsPerUnit = 4;
  sprite->color = Color{1, 1, 1, 0.5f};
  go->transform()->SetLocalScale({2, 2, 2});
  MeshRenderer* bare = MakeBox({3, 0, 0}, nullptr);

  DrawList list = Frame();
  ASSERT_EQ(list.batches().size(), 2u);
  // The box comes first although the sprite was made before it, because opaque batches precede
  // transparent ones.
  const DrawBatch& opaque = list.batches()[0];
  EXPECT_EQ(opaque.material, &DrawList::MissingMaterial()) << "a renderer without material shows magenta";
  EXPECT_EQ(list.instances()[opaque.firstInstance].color, (Color{1, 0, 1, 1}));
  const DrawBatch& s = list.batches()[1];
  EXPECT_TRUE(s.transparent);
  EXPECT_EQ(s.material, SpriteRenderer::DefaultMaterial().get());
  EXPECT_EQ(s.texture, sprite->sprite.get());
  const Matrix4x4& m = list.instances()[s.firstInstance].model;
  EXPECT_FLOAT_EQ(m.m[0][0], 2.0f) << "4 px / 4 px per unit x object scale 2";
  // The texture is 2 px high: 2 px / 4 px per unit x object scale 2.
  EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
  EXPECT_FLOAT_EQ(list.instances()[s.firstInstance].color.a, 0.5f);
  (void)bare;
}

}  // namespace
