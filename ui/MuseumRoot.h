#pragma once
// The museum: a hall with its own camera (drawing only the layer "Museum")
// where the end models of groups 1 to 6 stand as exhibits. Collected models
// wear their own material, the others the shared locked material. The game
// flow keeps one copy of the asset "MuseumRoot", inactive until shown.

#include <vector>

#include "engine/object/GameObject.h"
#include "engine/render/Material.h"
#include "ui/MuseumModelData.h"

class MuseumUI;

class MuseumRoot : public engine::Behaviour {
  TOLVAN_COMPONENT(MuseumRoot, engine::Behaviour)
 public:
  static constexpr int kGroups = 6;
  static constexpr int kModelsPerGroup = 7;
  static constexpr const char* kAssetPath = "MuseumRoot";
  static constexpr const char* kLayerName = "Museum";

  // The look of a model not collected yet.
  engine::MaterialPtr Mat;
  TOLVAN_FIELDS(Mat)

  // A copy of the asset "MuseumRoot" under parent, inactive; null when the
  // asset is missing. The game flow parents it under its own object so that
  // it lives as long as the flow does.
  static MuseumRoot* Create(engine::Transform* parent);

  // Turns the fog off, sets up the exhibition on the first visit, shows the
  // hall and its screen, and dresses the exhibits from the save record.
  void Show();
  // Turns the fog back on, hides the screen and the hall.
  void Hide();
  // Gives every exhibit its own or the locked material.
  void ShowModel();
  // Puts tf and everything below it on the layer "Museum".
  static void SetLayer(engine::Transform* tf);

  const std::vector<MuseumModelData>& models() const { return m_lst; }
  int CollectedCount() const;
  engine::GameObject* exhibition() const { return m_endmodel.get(); }

 private:
  engine::Ref<engine::GameObject> m_endmodel;
  std::vector<MuseumModelData> m_lst;
  bool m_fogBefore = true;
};
