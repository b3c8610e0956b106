/*
 * Builds template objects from JSON, writes objects back to JSON and copies trees for Instantiate.
 * Reading goes through ReadNode, which creates objects and fills plain fields as it descends but
 * defers references until the tree is complete. Copying creates the whole structure first,
 * recording each original with its copy, and then copies fields with references translated through
 * that record. Both paths call OnFieldsLoaded last, when all fields are in place. The work runs
 * inside a World::BuildScope, and only Instantiate awakens the result, after its scope has closed.
 */
#include "engine/object/Template.h"

#include <unordered_map>

#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Layers.h"
#include "engine/object/World.h"

namespace engine {

namespace {

// Originals to copies, plus the component pairs in creation order (parents
// before children) so OnFieldsLoaded runs top-down.
struct ObjectMap {
  std::unordered_map<const Object*, Object*> lookup;
  std::vector<std::pair<const Component*, Component*>> components;
  void Add(const Object* o, Object* c) { lookup[o] = c; }
  void AddComponent(const Component* o, Component* c) {
    lookup[o] = c;
    components.emplace_back(o, c);
  }
};

// Translates references during a copy: a target inside the copied tree becomes its counterpart,
// while one outside it is kept, so the copy shares it with the original.
struct MapCopyContext : CopyContext {
  const ObjectMap* map;
  Object* Map(Object* original) override {
    auto it = map->lookup.find(original);
    return it == map->lookup.end() ? original : it->second;
  }
};

// Creates the objects and components of a copy, without field values.
GameObject* CloneStructure(const GameObject* orig, Transform* parent, bool asTemplate, ObjectMap& map) {
  std::unique_ptr<Transform> t;
  {
    auto c = orig->transform()->NewOfSameType();
    if (!c) c = ComponentRegistry::Create(orig->transform()->TypeName());
    // Ownership moves from c to t only if the cast succeeds. Otherwise c frees the object and t
    // stays null, for which the GameObject constructor makes a plain Transform.
    t.reset(dynamic_cast<Transform*>(c.get()));
    if (t) c.release();
  }
  World& w = World::Get();
  GameObject* go = w.NewObject(orig->name, std::move(t), asTemplate);
  go->SetTag(orig->tag());
  go->SetLayer(orig->layer());
  // Objects start active, so only an inactive original needs the call.
  if (!orig->activeSelf()) go->SetActive(false);
  if (parent) go->transform()->SetParent(parent, false);
  // The pairs are recorded before the children are visited, which gives the parents-first order
  // that OnFieldsLoaded relies on.
  map.Add(orig, go);
  map.AddComponent(orig->transform(), go->transform());
  for (Component* c : orig->liveComponents()) {
    Component* copy = go->AddComponentLike(*c);
    if (copy) map.AddComponent(c, copy);
  }
  for (Transform* child : orig->transform()->children())
    if (child->alive()) CloneStructure(child->gameObject(), go->transform(), asTemplate, map);
  return go;
}

// Two passes, so that no OnFieldsLoaded hook meets a component of the copy whose fields are still
// at their defaults.
void CopyFieldsOfTree(const ObjectMap& map) {
  MapCopyContext ctx;
  ctx.map = &map;
  for (auto& [orig, copy] : map.components) copy->CopyFieldsFrom(*orig, &ctx);
  for (auto& [orig, copy] : map.components) copy->OnFieldsLoaded();
}

GameObject* CopyTree(const GameObject* original, Transform* parent, bool asTemplate) {
  ObjectMap map;
  GameObject* copy = CloneStructure(original, parent, asTemplate, map);
  CopyFieldsOfTree(map);
  return copy;
}

// The deferred functions hold raw pointers to fields inside the tree, so they must run while that
// tree exists.
struct TemplateReadContext : ReadContext {
  GameObject* root = nullptr;
  std::vector<std::function<void()>> fixups;
  void Defer(std::function<void()> f) override { fixups.push_back(std::move(f)); }
  // Paths start at the outermost node being read, not at the object holding the reference.
  // References inside a nested template were resolved when that template was built, and CopyTree
  // has redirected them into the copy.
  GameObject* ResolvePath(const std::string& path) override {
    if (!root) return nullptr;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
};

// Accepts both forms that WriteNode produces: "Obstacle" and 8 give the same layer. An unknown
// name is an error instead of -1.
int ReadLayer(const Json& j) {
  if (j.is_number_integer()) return j.get<int>();
  if (j.is_string()) {
    int l = LayerMask::NameToLayer(j.get<std::string>());
    if (l < 0) throw JsonError("unknown layer \"" + j.get<std::string>() + "\"");
    return l;
  }
  throw JsonError("layer must be a name or a number");
}

void ReadTransform(const Json& j, Transform* t, ReadContext* ctx) {
  t->ReadFieldsFrom(j, ctx);
  // Applied after the ordinary fields, so these angles have the last word on the local rotation.
  if (auto it = j.find("localEulerAngles"); it != j.end()) {
    Vector3 e;
    FieldCodec<Vector3>::Read(*it, e, ctx);
    t->SetLocalEulerAngles(e);
  }
}

// For a copied template (overrideExisting), an entry changes the first live component with that
// type name and adds one only if there is none; two entries of one type therefore both reach the
// same component. Otherwise every entry adds a new component.
void ReadComponents(const Json& node, GameObject* go, ReadContext* ctx, bool overrideExisting) {
  auto it = node.find("components");
  if (it == node.end()) return;
  if (!it->is_array()) throw JsonError("\"components\" must be an array");
  for (const Json& cj : *it) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      throw JsonError("a component needs a \"type\"");
    std::string type = cj["type"].get<std::string>();
    Component* target = nullptr;
    if (overrideExisting)
      for (Component* c : go->liveComponents())
        if (type == c->TypeName()) {
          target = c;
          break;
        }
    if (!target) {
      if (!ComponentRegistry::Has(type)) throw JsonError("unknown component type \"" + type + "\"");
      target = go->AddComponentByName(type);
      // A registered type can still be refused here, as Transform types are by AddComponentByName.
      if (!target) throw JsonError("cannot add component \"" + type + "\"");
    }
    try {
      target->ReadFieldsFrom(cj, ctx);
    } catch (const JsonError& e) {
      throw JsonError(type + "." + e.what());
    }
  }
}

// Creates one object, by copying a template or from scratch, then applies the node's keys to it,
// so for a "prefab" node they act as overrides. New objects are parented before their own content
// is read, which keeps a half-read tree connected to its root.
GameObject* ReadNode(const Json& node, Transform* parent, TemplateReadContext& ctx) {
  if (!node.is_object()) throw JsonError("an object node must be a JSON object");
  GameObject* go = nullptr;
  bool fromPrefab = false;
  if (auto p = node.find("prefab"); p != node.end()) {
    if (!p->is_string()) throw JsonError("\"prefab\" must be a path");
    const GameObject* src = Resources::LoadPrefab(p->get<std::string>());
    if (!src) throw JsonError("missing template \"" + p->get<std::string>() + "\"");
    go = CopyTree(src, parent, true);
    fromPrefab = true;
  } else {
    std::string type = "Transform";
    auto tj = node.find("transform");
    if (tj != node.end() && tj->is_object() && tj->contains("type")) type = (*tj)["type"].get<std::string>();
    auto c = ComponentRegistry::Create(type);
    auto* t = dynamic_cast<Transform*>(c.get());
    if (!t) throw JsonError("\"" + type + "\" is not a transform type");
    // Until this point c still owns the transform, so the throw above does not leak it.
    c.release();
    go = World::Get().NewObject("GameObject", std::unique_ptr<Transform>(t), true);
    if (parent) go->transform()->SetParent(parent, false);
  }
  // Only the outermost node sets the root. It is set before the remaining keys are read, so that
  // an error in them lets BuildTemplate destroy the partial tree.
  if (!ctx.root) ctx.root = go;
  if (auto n = node.find("name"); n != node.end()) {
    if (!n->is_string()) throw JsonError("\"name\" must be a string");
    go->name = n->get<std::string>();
  }
  if (auto a = node.find("active"); a != node.end()) {
    if (!a->is_boolean()) throw JsonError("\"active\" must be true or false");
    go->SetActive(a->get<bool>());
  }
  if (auto t = node.find("tag"); t != node.end()) {
    if (!t->is_string()) throw JsonError("\"tag\" must be a string");
    go->SetTag(t->get<std::string>());
  }
  if (auto l = node.find("layer"); l != node.end()) go->SetLayer(ReadLayer(*l));
  if (auto t = node.find("transform"); t != node.end()) ReadTransform(*t, go->transform(), &ctx);
  ReadComponents(node, go, &ctx, fromPrefab);
  if (auto ch = node.find("children"); ch != node.end()) {
    if (!ch->is_array()) throw JsonError("\"children\" must be an array");
    for (const Json& c : *ch) {
      try {
        ReadNode(c, go->transform(), ctx);
      } catch (const JsonError& e) {
        std::string name = c.is_object() && c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : "?";
        // Each level puts its child's name in front as the error travels up: a bad field of
        // component T on Hand, below Arm, is reported as "Arm/Hand/T." followed by the detail. The
        // root's own name is not included.
        throw JsonError(name + "/" + e.what());
      }
    }
  }
  return go;
}

// Lists the Transform, then the other components, then the children, so parents come before
// children. Having the full list first means hooks that add components cannot upset the walk.
void CollectComponents(GameObject* go, std::vector<Component*>& out) {
  out.push_back(go->transform());
  for (const auto& c : go->components()) out.push_back(c.get());
  for (Transform* t : go->transform()->children()) CollectComponents(t->gameObject(), out);
}

struct TemplateWriteContext : WriteContext {
  const GameObject* root;
  std::optional<std::string> PathOf(const Object* object) override {
    const GameObject* go = dynamic_cast<const GameObject*>(object);
    if (!go)
      if (auto* c = dynamic_cast<const Component*>(object)) go = c->gameObject();
    if (!go) return std::nullopt;
    std::string path;
    // Climbs to the root, putting names in front: for Hand below Arm the path grows from "Hand" to
    // "Arm/Hand", and the root itself gives "". The parent test in the body runs before the loop
    // step follows that parent.
    for (const GameObject* g = go; g != root; g = g->transform()->parent()->gameObject()) {
      if (!g->transform()->parent()) return std::nullopt;  // outside the tree
      path = path.empty() ? g->name : g->name + "/" + path;
    }
    return path;
  }
};

Json WriteNode(const GameObject* go, TemplateWriteContext& ctx) {
  Json n = Json::object();
  n["name"] = go->name;
  n["active"] = go->activeSelf();
  n["tag"] = go->tag();
  std::string layer = LayerMask::LayerToName(go->layer());
  // A layer without a name is written as its number: 8 becomes "Obstacle", but 3 stays 3.
  n["layer"] = layer.empty() ? Json(go->layer()) : Json(layer);
  Json t = go->transform()->WriteFieldsTo(&ctx);
  // A plain Transform needs no "type", since ReadNode assumes it when the key is absent.
  if (std::string(go->transform()->TypeName()) != "Transform") {
    Json typed = Json::object();
    typed["type"] = go->transform()->TypeName();
    for (auto it = t.begin(); it != t.end(); ++it) typed[it.key()] = it.value();
    t = typed;
  }
  n["transform"] = t;
  Json comps = Json::array();
  for (Component* c : go->liveComponents()) {
    Json cj = Json::object();
    cj["type"] = c->TypeName();
    Json f = c->WriteFieldsTo(&ctx);
    for (auto it = f.begin(); it != f.end(); ++it) cj[it.key()] = it.value();
    comps.push_back(cj);
  }
  n["components"] = comps;
  Json children = Json::array();
  for (Transform* c : go->transform()->children()) children.push_back(WriteNode(c->gameObject(), ctx));
  n["children"] = children;
  return n;
}

}  // namespace

GameObject* BuildTemplate(const Json& node, std::string* error) {
  World::BuildScope scope;
  TemplateReadContext ctx;
  try {
    GameObject* root = ReadNode(node, nullptr, ctx);
    // Run after the whole tree is read, because a path may name an object that comes later in the
    // file, and before OnFieldsLoaded, so the hooks find their references set.
    for (auto& f : ctx.fixups) f();
    std::vector<Component*> all;
    CollectComponents(root, all);
    for (Component* c : all) c->OnFieldsLoaded();
    return root;
  } catch (const std::exception& e) {
    // The handler takes any standard exception, so errors thrown by the JSON library's own
    // conversions also end as a message and a null result.
    if (error) *error = e.what();
    if (ctx.root) World::Get().Destroy(ctx.root, true);
    return nullptr;
  }
}

Json WriteTemplate(const GameObject* root) {
  TemplateWriteContext ctx;
  ctx.root = root;
  return WriteNode(root, ctx);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
  if (!IsAlive(original)) {
    Debug::LogError("Instantiate: the object to copy is missing");
    return nullptr;
  }
  GameObject* copy;
  {
    World::BuildScope scope;
    copy = CopyTree(original, nullptr, false);
    // The fields are already copied, and passing false keeps that local placement under the new
    // parent.
    if (parent) copy->transform()->SetParent(parent, false);
  }
  // Awakened once, outside the scope, when the copy has its fields, references and parent.
  World::Get().AwakenTree(copy);
  return copy;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!IsAlive(original)) {
    Debug::LogError("Instantiate: the object to copy is missing");
    return nullptr;
  }
  GameObject* copy;
  {
    World::BuildScope scope;
    copy = CopyTree(original, nullptr, false);
    if (parent) copy->transform()->SetParent(parent, false);
    // Comes after the field copy, which would otherwise overwrite the placement, and before
    // awakening, so the object wakes where it was asked to be.
    copy->transform()->SetPositionAndRotation(position, rotation);
  }
  World::Get().AwakenTree(copy);
  return copy;
}

}  // namespace engine
