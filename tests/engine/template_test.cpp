// Templates from JSON, copies with reference remapping, and writing back.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/object/Template.h"
#include "engine/object/Layers.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// Checks that a tree of objects can be built from JSON, copied into live scene objects and written
// back with its fields and references intact. Most tests start from the same JSON tree, whose root
// component refers to a grandchild object and to a component on a child. BuildTemplate makes the
// template, Instantiate copies it and WriteTemplate turns it into JSON again. The probe component
// mixes plain values, references into and out of the tree and an optional text, and its hook
// leaves a trace, so a copy shows what was carried over, what was remapped and whether hooks ran.
// Later tests load templates from files in temporary asset roots.
class Linker : public Behaviour {
  TOLVAN_COMPONENT(Linker, Behaviour)
 public:
  int count = 1;
  std::vector<float> weights;
  Ref<GameObject> target;         // inside the tree
  Ref<Linker> peer;               // a component inside the tree
  Ref<GameObject> outside;        // set at run time to an object outside the tree
  // Absent and empty are different states here: the JSON leaves the key out and the built field
  // has no value, while the copy test stores "" and expects a value to be there.
  std::optional<std::string> note;
  // These names are the JSON keys used in the templates. awokeWithTarget is left out, so it is no
  // part of the template data and a true value in a copy comes from Awake.
  TOLVAN_FIELDS(count, weights, target, peer, outside, note)
  bool awokeWithTarget = false;
  // True needs two things at once: the hook ran, and target was already resolved at that moment.
  // An Awake called before references are filled in would leave it false, just like no Awake at
  // all.
  void Awake() override { awokeWithTarget = static_cast<bool>(target); }
};
TOLVAN_REGISTER_COMPONENT(Linker)

const char* kTemplate = R"({
  "name": "Root", "layer": "Obstacle", "tag": "Player",
  "transform": {"localPosition": {"x": 1, "y": 2, "z": 3}, "localEulerAngles": {"x": 0, "y": 90, "z": 0}},
  "components": [ {"type": "Linker", "count": 7, "weights": [0.5, 1.5], "target": "Body/Head", "peer": "Body"} ],
  "children": [
    {"name": "Body", "components": [ {"type": "Linker", "count": 2, "target": ""} ],
     "children": [ {"name": "Head", "active": false} ]}
  ]
})";

class TemplateTest : public tolvan::test::WorldTest {
 protected:
  // A failed build is reported with the builder's own error text, but EXPECT does not stop the
  // test and null is still returned, so a caller that goes on to use the tree needs its own
  // ASSERT.
  GameObject* Build(const char* text) {
    std::string error;
    GameObject* t = BuildTemplate(Json::parse(text), &error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  }
};
}  // namespace

TEST_F(TemplateTest, BuildsTreeWithFieldsAndResolvedReferences) {
  GameObject* t = Build(kTemplate);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isTemplate());
  EXPECT_EQ(t->layer(), LayerMask::NameToLayer("Obstacle"));
  EXPECT_EQ(t->tag(), "Player");
  auto* l = t->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->count, 7);
  EXPECT_EQ(l->weights, (std::vector<float>{0.5f, 1.5f}));
  // The path is relative to the object that carries the component, here the root. Head is inactive
  // in the JSON and must still be found.
  EXPECT_EQ(l->target.get(), t->transform()->Find("Body/Head")->gameObject());
  // "Body" names an object, but the field refers to a component, so it resolves to the Linker on
  // that object, the one with count 2.
  EXPECT_EQ(l->peer.get(), t->transform()->Find("Body")->gameObject()->GetComponent<Linker>());
  EXPECT_FALSE(l->note.has_value());
  EXPECT_FALSE(l->awokeWithTarget) << "templates run no hooks";
  EXPECT_NEAR(t->transform()->localEulerAngles().y, 90, 1e-3);
}

TEST_F(TemplateTest, InstantiateCopiesFieldsAndRemapsReferencesIntoTheCopy) {
  GameObject* t = Build(kTemplate);
  ASSERT_NE(t, nullptr);
  GameObject* elsewhere = GameObject::Create("elsewhere");
  // Set on the template by hand because the target is a scene object outside the tree, which the
  // JSON does not mention.
  t->GetComponent<Linker>()->outside = elsewhere;
  t->GetComponent<Linker>()->note = "";

  GameObject* parent = GameObject::Create("parent");
  GameObject* copy = Instantiate(t, parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->transform()->parent(), parent->transform());
  auto* l = copy->GetComponent<Linker>();
  EXPECT_EQ(l->count, 7);
  EXPECT_EQ(l->target.get(), copy->transform()->Find("Body/Head")->gameObject()) << "points into the copy";
  EXPECT_EQ(l->peer.get(), copy->transform()->Find("Body")->gameObject()->GetComponent<Linker>());
  EXPECT_EQ(l->outside.get(), elsewhere) << "outside references stay";
  EXPECT_TRUE(l->note.has_value()) << "empty text is not absent";
  EXPECT_TRUE(l->awokeWithTarget) << "Awake runs after the whole copy is built";
  EXPECT_FALSE(copy->transform()->Find("Body/Head")->gameObject()->activeSelf());
  // The copy is independent of the template.
  l->count = 99;
  EXPECT_EQ(t->GetComponent<Linker>()->count, 7);
}

TEST_F(TemplateTest, CopyOfSceneObjectWorksLikeCopyOfTemplate) {
  GameObject* t = Build(kTemplate);
  GameObject* first = Instantiate(t);
  // The source is now a live object whose target points into the first copy. Remapping has to work
  // from whatever tree is being copied; otherwise the second copy would still point at the first
  // one's Head.
  GameObject* second = Instantiate(first);
  auto* l = second->GetComponent<Linker>();
  EXPECT_EQ(l->target.get(), second->transform()->Find("Body/Head")->gameObject());
}

TEST_F(TemplateTest, WriteTemplateRoundTripsAndIsDeterministic) {
  GameObject* t = Build(kTemplate);
  Json first = WriteTemplate(t);
  std::string error;
  GameObject* again = BuildTemplate(first, &error);
  ASSERT_NE(again, nullptr) << error;
  // The baseline is the first written JSON, not the hand-written text, so defaults or key order
  // may differ from kTemplate as long as a further build and write changes nothing.
  EXPECT_EQ(WriteTemplate(again).dump(), first.dump());
  EXPECT_EQ(first["components"][0]["target"], "Body/Head");
}

TEST_F(TemplateTest, BadTemplatesGiveClearErrors) {
  struct Case {
    const char* json;
    // Only a part of the message is matched, so the wording around it can change. The "kid/" case
    // checks that the error names the child in which it happened.
    const char* fragment;
  } cases[] = {
      {R"({"components": [{"type": "NoSuchThing"}]})", "unknown component type \"NoSuchThing\""},
      {R"({"components": [{"type": "Linker", "count": "seven"}]})", "count"},
      {R"({"layer": "Nowhere"})", "unknown layer"},
      {R"({"children": [{"name": "kid", "components": [{}]}]})", "kid/"},
      {R"({"prefab": "Missing/Thing"})", "missing template"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(BuildTemplate(Json::parse(c.json), &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " -> " << error;
  }
}

TEST_F(TemplateTest, PrefabNodeCopiesAnotherTemplateWithOverrides) {
  auto dir = tolvan::test::MakeTempDir("assets");
  std::filesystem::create_directories(dir / "Parts");
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Build reads the file. The other one-line writes in these tests rely on the same.
    std::ofstream(dir / "Parts" / "base.json") << kTemplate;
  }
  // With this root added, "Parts/base" stands for Parts/base.json in the temporary directory.
  Assets::AddRoot(dir);
  const char* outer = R"({"name": "Outer", "children": [
      {"prefab": "Parts/base", "name": "Renamed", "components": [{"type": "Linker", "count": 3}]}]})";
  GameObject* t = Build(outer);
  ASSERT_NE(t, nullptr);
  // The node's own name replaces "Root" from the base file, so the copy is looked up as "Renamed".
  Transform* inner = t->transform()->Find("Renamed");
  ASSERT_NE(inner, nullptr);
  auto* l = inner->gameObject()->GetComponent<Linker>();
  // The node's Linker entry is merged into the base's Linker instead of replacing it: count goes
  // from 7 to 3, and the two weights, which the entry does not mention, remain.
  EXPECT_EQ(l->count, 3) << "override";
  EXPECT_EQ(l->weights.size(), 2u) << "kept from the base";
  EXPECT_EQ(l->target.get(), inner->Find("Body/Head")->gameObject());
  std::filesystem::remove_all(dir);
}

// Parsed template files outlive the engine's own cache (a tool restarts its
// engine for every level), but a file that changes is read again.
TEST_F(TemplateTest, AChangedTemplateFileIsReadAgainAfterTheCacheIsCleared) {
  auto dir = tolvan::test::MakeTempDir("assets");
  std::filesystem::create_directories(dir / "Parts");
  const auto file = dir / "Parts" / "named.json";
  std::ofstream(file) << R"({"name": "First"})";
  Assets::AddRoot(dir);
  GameObject* first = Resources::LoadPrefab("Parts/named");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "First");
  Resources::ClearCache();
  EXPECT_EQ(Resources::LoadPrefab("Parts/named")->name, "First");  // the same file, parsed before
  Resources::ClearCache();
  // The new name is nine characters longer, so the file differs in size as well as in content,
  // even if both writes fall within one tick of the file clock.
  std::ofstream(file) << R"({"name": "Second, longer"})";
  GameObject* second = Resources::LoadPrefab("Parts/named");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, "Second, longer");
  Resources::ClearCache();
  std::ofstream(file) << R"({"name": )";
  EXPECT_EQ(Resources::LoadPrefab("Parts/named"), nullptr);  // broken now: not the old parse
  std::filesystem::remove_all(dir);
}

// A tool that restarts its engine run after run keeps the templates: the
// scene goes (its destroy hooks run), the templates and the prefab cache
// stay, and copies made afterwards are the same as before the restart.
TEST_F(TemplateTest, ClearingTheSceneCanKeepTheTemplates) {
  auto dir = tolvan::test::MakeTempDir("assets");
  std::filesystem::create_directories(dir / "Parts");
  std::ofstream(dir / "Parts" / "kept.json") << kTemplate;
  Assets::AddRoot(dir);
  GameObject* t = Resources::LoadPrefab("Parts/kept");
  ASSERT_NE(t, nullptr);
  // Held through Ref because a Ref tests false once its object is destroyed, while a raw pointer
  // would dangle after the clear.
  Ref<GameObject> scene(GameObject::Create("scene"));
  Ref<GameObject> before(Instantiate(t, scene->transform()));
  Ref<GameObject> templateHead(t->transform()->Find("Body/Head")->gameObject());

  World::Get().Clear(/*keepTemplates=*/true);
  EXPECT_FALSE(scene) << "scene objects go";
  EXPECT_FALSE(before);
  ASSERT_TRUE(templateHead) << "the template's whole tree stays";
  EXPECT_EQ(Resources::LoadPrefab("Parts/kept"), t) << "the cache still names it";
  GameObject* after = Instantiate(t);
  auto* l = after->GetComponent<Linker>();
  EXPECT_EQ(l->count, 7);
  EXPECT_EQ(l->target.get(), after->transform()->Find("Body/Head")->gameObject());
  EXPECT_TRUE(l->awokeWithTarget);

  World::Get().Clear();
  EXPECT_FALSE(templateHead) << "a plain clear takes the templates too";
  Resources::ClearCache();
  std::filesystem::remove_all(dir);
}
