#pragma once
// A recruit: one member hanging from a balloon above the track, bobbing.
// Touched at any height, it joins the top of the squad; the balloon floats
// away.

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/Parts/PartBase.h"

class PartNPC : public PartBase {
  TOLVAN_COMPONENT(PartNPC, PartBase)
 public:
  static constexpr int kSkinCount = 6;

  int Value = 1;  // kept from the record; a contact always adds one member
  TOLVAN_FIELDS(Value)

  void Init() override;
  void SetData(const PartConfigBase& config) override;
  void TriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

  // Shows the model of skin id (children "1" to "6").
  void SetModel(int id);
  int shownModel() const;

 private:
  float m_Y = 0;
  engine::Ref<engine::BoxCollider> m_box;
  engine::tween::Tween m_bob;
  std::vector<engine::SkinnedMeshRenderer*> m_meshes;  // scratch of TriggerEnter
};
