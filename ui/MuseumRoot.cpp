/*
 * Stages the museum: a 3D model with numbered exhibits plus its UI screen. Create makes an
 * inactive copy of the prefab, Show switches it on with the model and screen, and Hide reverses
 * that. ShowModel gives each exhibit its own material if the save record has reached it, and the
 * shared Mat otherwise. The model and the exhibit list are kept between visits, while the
 * collected state is read again on each Show.
 */
#include "ui/MuseumRoot.h"

#include <string>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "core/User.h"
#include "engine/assets/Resources.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Layers.h"
#include "engine/render/RenderSettings.h"
#include "ui/MuseumUI.h"
#include "ui/UIRoot.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(MuseumRoot)

MuseumRoot* MuseumRoot::Create(Transform* parent) {
  const GameObject* prefab = Resources::LoadPrefab(kAssetPath);
  if (!prefab) {
    Debug::LogError(std::string("museum asset missing: ") + kAssetPath);
    return nullptr;
  }
  GameObject* copy = Instantiate(prefab, parent);
  if (!copy) return nullptr;
  // The copy stays off until Show, which also handles the fog and the model.
  copy->SetActive(false);
  return copy->GetComponent<MuseumRoot>();
}

void MuseumRoot::SetLayer(Transform* tf) {
  if (!tf) return;
  int layer = LayerMask::NameToLayer(kLayerName);
  tf->gameObject()->SetLayer(layer);
  // The layer is set object by object, so the whole subtree has to be walked.
  for (Transform* child : tf->children()) SetLayer(child);
}

void MuseumRoot::Show() {
  // Show and Hide must alternate: a second Show would record the fog as already off, and Hide
  // could not bring it back.
  m_fogBefore = RenderSettings::fog;
  RenderSettings::fog = false;
  if (!m_endmodel) {
    if (GameObject* model = Pool::Instance()->Get(AssetPathUtil::GetLevelPrefabPath("endmodel"))) {
      SetLayer(model->transform());
      m_endmodel = model;
      // The list refers to renderers of the previous model, so a new model needs it rebuilt.
      m_lst.clear();
    }
  }
  if (GameObject* model = m_endmodel.get()) model->transform()->SetParent(transform(), true);
  gameObject()->SetActive(true);

  // The screen goes with its screen root (a logout reloads the scene), so
  // it is looked up again at every visit.
  if (UIRoot* root = UIRoot::Instance()) {
    MuseumUI* ui = root->FindUI<MuseumUI>();
    if (!ui) ui = root->LoadUI<MuseumUI>(AssetPathUtil::GetUIPrefabPath("MuseumUI"));
    if (ui) ui->Show();
  }
  ShowModel();
}

void MuseumRoot::Hide() {
  RenderSettings::fog = m_fogBefore;
  // Leaving needs no screen root; if there is none, there is no screen to hide.
  if (UIRoot* root = UIRoot::Existing())
    if (MuseumUI* ui = root->FindUI<MuseumUI>()) ui->Hide();
  gameObject()->SetActive(false);
}

void MuseumRoot::ShowModel() {
  GameObject* model = m_endmodel.get();
  // Built once per model, before any material is swapped. Built later, it would record Mat as an
  // exhibit's own material.
  if (m_lst.empty() && model) {
    for (int g = 1; g <= kGroups; ++g)
      for (int i = 1; i <= kModelsPerGroup; ++i) {
        Transform* group = model->transform()->Find(std::to_string(g));
        Transform* slot = group ? group->Find("target_" + std::to_string(i)) : nullptr;
        MeshRenderer* renderer = slot ? slot->gameObject()->GetComponentInChildren<MeshRenderer>(true) : nullptr;
        if (!renderer) {
          Debug::LogError("组   " + std::to_string(g) + "  顺序 " + std::to_string(i) + "   检查模型");
          // An exhibit without a renderer is logged and left out; the others still work.
          continue;
        }
        m_lst.push_back({g, i, renderer, renderer->material});
      }
  }
  // With a record of group 2, index 3, all of group 1 and exhibits 1 to 3 of group 2 show their
  // own material.
  const GameData& data = User::Instance()->Data();
  for (MuseumModelData& m : m_lst)
    if (MeshRenderer* renderer = m.MeshRenderer.get())
      renderer->material =
          MuseumModelData::Collected(m.GroupID, m.Index, data.EndGroupID, data.EndIndex, data.AllUnLock) ? m.SelfMate
                                                                                                          : Mat;
  Debug::Log(std::to_string(data.EndGroupID) + "   " + std::to_string(data.EndIndex));
}

// Counts from the materials on show, so it reflects the last ShowModel. An exhibit whose own
// material is Mat itself is not counted, since the two states look the same.
int MuseumRoot::CollectedCount() const {
  int n = 0;
  for (const MuseumModelData& m : m_lst)
    if (MeshRenderer* renderer = m.MeshRenderer.get()) n += renderer->material == m.SelfMate && m.SelfMate != Mat;
  return n;
}
