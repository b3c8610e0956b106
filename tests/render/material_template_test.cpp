// Meshes and materials in templates: the forms content authors write,
// sharing between copies, per-renderer material copies, property blocks,
// writing back, and clear errors for bad input.

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/object/Template.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/log/Debug.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

// Builds objects from JSON text against the test assets, so a test can state a template as an
// author would write it and inspect the components that come out.
class MaterialTemplateTest : public tolvan::test::RenderTest {
 protected:
  // The caller's error string is optional: the builder always writes to a local one, which is
  // copied out only when asked for. A failed build returns null.
  GameObject* Build(const char* json, std::string* error = nullptr) {
    std::string e;
    GameObject* go = BuildTemplate(Json::parse(json), &e);
    if (error) *error = e;
    return go;
  }
};

// One child for each way of naming a mesh, material or sprite. The write-back test finds children
// and components by index, so their order here must not change: Run is 0, Idle is 1, Hint is 4,
// and the mesh filter comes before the renderer.
const char* kMember = R"({
  "name": "Member",
  "children": [
    {"name": "Run", "components": [
      {"type": "MeshFilter", "mesh": "capsule"},
      {"type": "MeshRenderer", "material": {"shader": "member", "color": "#FF8800", "floats": {"_AnimLen": 1.0, "_Motion": 1}}}]},
    {"name": "Idle", "components": [
      {"type": "MeshFilter", "mesh": "Meshes/wedge"},
      {"type": "MeshRenderer", "material": "Materials/red"}]},
    {"name": "Dance", "components": [
      {"type": "MeshFilter", "mesh": "sphere"},
      {"type": "MeshRenderer", "material": {"base": "Materials/member_blue", "floats": {"_AnimLen": 2.5}}}]},
    {"name": "Balloon", "components": [
      {"type": "SkinnedMeshRenderer", "mesh": "sphere", "material": "Materials/red"}]},
    {"name": "Hint", "components": [
      {"type": "SpriteRenderer", "sprite": "Textrues/checker", "color": "#FFFFFF80", "pixelsPerUnit": 2}]}
  ]})";

TEST_F(MaterialTemplateTest, TemplatesNameMeshesAndMaterialsInEveryForm) {
  std::string error;
  GameObject* root = Build(kMember, &error);
  ASSERT_TRUE(root) << error;

  auto* run = root->transform()->Find("Run")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(run && run->material);
  // Compares pointers: a primitive named in a template is the one shared mesh, not a copy.
  EXPECT_EQ(run->drawMesh(), Mesh::Primitive(PrimitiveType::Capsule).get());
  EXPECT_EQ(run->material->shader, "member");
  // 0x88 is 136, hence 136 / 255 for green. With no alpha digits in the text, alpha is 1.
  EXPECT_EQ(run->material->color, (Color{1, 136 / 255.0f, 0, 1}));
  EXPECT_FLOAT_EQ(run->material->GetFloat("_AnimLen"), 1.0f);
  EXPECT_TRUE(run->material->HasProperty("_AnimLen"));
  // A property nobody wrote is reported as absent, so it can be told from one set to 0.
  EXPECT_FALSE(run->material->HasProperty("_Progress"));

  auto* idle = root->transform()->Find("Idle")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(idle && idle->drawMesh());
  EXPECT_EQ(idle->drawMesh()->source, "Meshes/wedge");
  EXPECT_EQ(idle->material, Resources::Load<Material>("Materials/red")) << "an asset is one shared material";
  EXPECT_FLOAT_EQ(idle->material->GetFloat("_Gloss"), 0.25f);

  // A variant starts from its base (which itself has a base) and overrides.
  auto* dance = root->transform()->Find("Dance")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(dance->material);
  EXPECT_EQ(dance->material->shader, "member");
  EXPECT_FLOAT_EQ(dance->material->GetFloat("_AnimLen"), 2.5f);
  // Dance sets only _AnimLen itself, so _Motion has to come through its base.
  EXPECT_FLOAT_EQ(dance->material->GetFloat("_Motion"), 1.0f);
  EXPECT_FLOAT_EQ(dance->material->GetFloat("_Gloss"), 0.25f) << "inherited from Materials/red";
  // Loads the base again after the variant was built; 0.8 shows that the 2.5 went into a separate
  // material.
  EXPECT_EQ(Resources::Load<Material>("Materials/member_blue")->GetFloat("_AnimLen"), 0.8f)
      << "the variant must not change its base";

  auto* balloon = root->transform()->Find("Balloon")->gameObject()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(balloon);
  // Balloon has no MeshFilter: a skinned renderer takes the mesh from its own entry.
  EXPECT_EQ(balloon->drawMesh(), Mesh::Primitive(PrimitiveType::Sphere).get());

  auto* hint = root->transform()->Find("Hint")->gameObject()->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(hint && hint->sprite);
  EXPECT_EQ(hint->sprite->width(), 4);
  EXPECT_EQ(hint->sprite->height(), 2);
  // 4 px wide and 2 px high at 2 px per unit give 2 x 1 units.
  EXPECT_FLOAT_EQ(hint->size().x, 2.0f);
  EXPECT_FLOAT_EQ(hint->size().y, 1.0f);
}

TEST_F(MaterialTemplateTest, CopiesShareMaterialsUntilOneIsMadeItsOwn) {
  GameObject* root = Build(kMember);
  ASSERT_TRUE(root);
  GameObject* a = Instantiate(root);
  GameObject* b = Instantiate(root);
  auto* ra = a->transform()->Find("Run")->gameObject()->GetComponent<MeshRenderer>();
  auto* rb = b->transform()->Find("Run")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_EQ(ra->material, rb->material) << "copies of a template draw with one material";
  // Keeps hold of the common material, because the renderer's own pointer is replaced in the next
  // step.
  MaterialPtr shared = ra->material;

  // Gives this renderer a private copy and returns a reference to it, so the edits below reach
  // neither the other copy nor the template.
  Material& own = ra->InstantiateMaterial();
  own.SetFloat("_AnimLen", 3);
  own.color = Color::red();
  EXPECT_NE(ra->material, shared);
  // A second call must return the same object; another copy would drop the edits already made.
  EXPECT_EQ(&ra->InstantiateMaterial(), &own) << "made once";
  EXPECT_FLOAT_EQ(rb->material->GetFloat("_AnimLen"), 1.0f) << "the other copy keeps the shared material";
  EXPECT_EQ(shared->color, (Color{1, 136 / 255.0f, 0, 1}));

  // Property blocks live on the renderer and leave the material alone.
  MaterialPropertyBlock block;
  block.SetFloat("_Progress", 0.25f);
  block.SetFloat("_Progress", 0.5f);
  block.SetColor("_Color", Color::green());
  rb->SetPropertyBlock(block);
  MaterialPropertyBlock read;
  // Fills the caller's block with the renderer's values, which is how the test sees what was
  // stored.
  rb->GetPropertyBlock(read);
  EXPECT_FLOAT_EQ(read.GetFloat("_Progress"), 0.5f);
  EXPECT_EQ(read.floats().size(), 1u) << "setting a property again replaces it";
  EXPECT_EQ(read.GetColor("_Color"), Color::green());
  EXPECT_FALSE(rb->material->HasProperty("_Progress"));
  // Reading a value that was never set gives 0 rather than an error.
  EXPECT_FLOAT_EQ(read.GetFloat("_Missing"), 0.0f);
}

TEST_F(MaterialTemplateTest, WritingATemplateKeepsTheAuthoredForms) {
  GameObject* root = Build(kMember);
  ASSERT_TRUE(root);
  Json written = WriteTemplate(root);
  // Looks up a component by the position of its child and its place in that child's list, as laid
  // out in kMember.
  auto component = [&](int child, int index) { return written["children"][child]["components"][index]; };
  EXPECT_EQ(component(0, 0)["mesh"], "capsule");
  EXPECT_EQ(component(0, 1)["material"]["shader"], "member");
  EXPECT_EQ(component(0, 1)["material"]["floats"]["_AnimLen"], 1.0);
  EXPECT_EQ(component(1, 0)["mesh"], "Meshes/wedge");
  // A material loaded from an asset is written back as its path, while an inline one is written as
  // an object with its fields. Expanding the path would cut the link to the shared asset.
  EXPECT_EQ(component(1, 1)["material"], "Materials/red");
  EXPECT_EQ(component(4, 0)["sprite"], "Textrues/checker");

  // And the written form builds the same thing again.
  std::string error;
  GameObject* again = BuildTemplate(written, &error);
  ASSERT_TRUE(again) << error;
  auto* run = again->transform()->Find("Run")->gameObject()->GetComponent<MeshRenderer>();
  EXPECT_FLOAT_EQ(run->material->GetFloat("_AnimLen"), 1.0f);
  // Compares the text of both writes, so a value that drifts or a field that is added or lost on
  // the way through fails here.
  EXPECT_EQ(WriteTemplate(again).dump(), written.dump());
}

TEST_F(MaterialTemplateTest, BadRenderDataIsAClearError) {
  struct Case {
    const char* component;
    // A part of the message, not the whole, so the wording around it may change as long as the
    // problem and, where listed, the offending name remain.
    const char* error;
  };
  // The last row names an asset that does exist, but as a material: a sprite looks for a texture
  // under that path, so it must be reported as a missing texture.
  const Case cases[] = {
      {R"({"type": "MeshFilter", "mesh": "cub"})", "unknown mesh \"cub\""},
      {R"({"type": "MeshFilter", "mesh": 3})", "primitive name or a mesh asset path"},
      {R"({"type": "MeshRenderer", "material": "Materials/none"})", "missing material \"Materials/none\""},
      {R"({"type": "MeshRenderer", "material": 7})", "asset path or an object"},
      {R"({"type": "MeshRenderer", "material": {"color": "#12"}})", "colour"},
      {R"({"type": "MeshRenderer", "material": {"floats": {"_AnimLen": "long"}}})", "floats: expected a number"},
      {R"({"type": "MeshRenderer", "material": {"base": "Materials/none"}})", "missing material"},
      {R"({"type": "MeshRenderer", "material": {"mainTexture": "Textrues/none"}})", "missing texture"},
      {R"({"type": "SpriteRenderer", "sprite": "Materials/red"})", "missing texture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    // Wraps the component in the smallest template that can hold it, so the error can only come
    // from that component.
    std::string json = std::string(R"({"name": "Bad", "components": [)") + c.component + "]}";
    std::string error;
    LogCapture quiet;
    // A bad component makes the whole build fail with null, not just the part that could not be
    // read.
    EXPECT_FALSE(Build(json.c_str(), &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(MaterialTemplateTest, TexturesKnowTheirSizeWithoutDecoding) {
  auto png = Resources::Load<Texture>("Textrues/checker");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 4);
  EXPECT_EQ(png->height(), 2);
  EXPECT_EQ(png->source, "Textrues/checker");

  // A JPEG header: SOI, an APP0 segment, then a baseline frame of 640 x 480.
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00,
                                    0xFF, 0xC0, 0x00, 0x11, 0x08, 0x01, 0xE0, 0x02, 0x80};
  // The data ends with the frame header and has no picture behind it, so the size must be read
  // without decoding.
  auto j = Texture::FromEncoded(jpeg);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->width(), 640);
  EXPECT_EQ(j->height(), 480);

  EXPECT_FALSE(Texture::FromEncoded({'G', 'I', 'F', '8', '9', 'a'})) << "only PNG and JPEG";
  EXPECT_FALSE(Texture::FromEncoded({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01})) << "a broken segment length";
  // 2 x 2 pixels at 4 bytes each need 16 bytes: 15 is refused and the exact 16 below is accepted.
  EXPECT_FALSE(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15))) << "pixel count must match";
  EXPECT_TRUE(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(16)));
}

}  // namespace
