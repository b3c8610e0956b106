/*
 * Supplies what track parts share: moving a whole object tree to one layer, finding template
 * objects by name, pruning inactive ones and placing pooled effects. The squad is looked up
 * through the level manager on each call, not kept here. A missing root, manager or effect gives
 * null or no action, so callers must test the result.
 */
#include "game/Parts/PartBase.h"

#include <vector>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Layers.h"
#include "game/GameLevelMgr.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(PartBase)

void PartBase::Destroy() { engine::Destroy(gameObject()); }

void PartBase::SetLayerRecursively(GameObject* root, int layer) {
  if (!root) return;
  root->SetLayer(layer);
  for (Transform* child : root->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

void PartBase::SetLayer(LayerEnum layer) {
  int id = LayerMask::NameToLayer(LayerNameOf(layer));
  SetLayerRecursively(gameObject(), id < 0 ? 0 : id);
}

void PartBase::Hide() {
  if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void PartBase::Show() {
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

::Player* PartBase::Player() const {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  return mgr ? mgr->Own.get() : nullptr;
}

GameObject* PartBase::FindDeep(const Transform* root, std::string_view name) {
  if (!root) return nullptr;
  for (Transform* child : root->children()) {
    if (child->gameObject()->name == name) return child->gameObject();
    // Searches this child's whole subtree before the next sibling, so a deep match here wins over
    // a later direct child.
    if (GameObject* found = FindDeep(child, name)) return found;
  }
  return nullptr;
}

GameObject* PartBase::SpawnEffect(std::string_view name, Transform* parent, Vector3 position) {
  GameObject* fx = Pool::Instance()->Get(AssetPathUtil::GetEffectPath(name));
  if (!fx) return nullptr;
  if (!fx->activeSelf()) fx->SetActive(true);
  fx->transform()->SetParent(parent, true);
  fx->transform()->SetPosition(position);
  // Set after parenting, because keeping the world placement there can rewrite the local scale.
  fx->transform()->SetLocalScale(Vector3::one());
  return fx;
}

void PartBase::DropInactiveChildren(GameObject* parent) {
  if (!parent) return;
  // Collected first, so that destroying cannot disturb the child list being walked.
  std::vector<GameObject*> unused;
  for (Transform* child : parent->transform()->children())
    if (!child->gameObject()->activeSelf()) unused.push_back(child->gameObject());
  for (GameObject* go : unused) engine::Destroy(go);
}
