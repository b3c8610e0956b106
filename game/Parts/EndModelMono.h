#pragma once
// One end model of an end animal finish (an exhibit of the museum's end
// group). The squad passes it when it still has at least Cost members;
// passing spends none. A model not yet collected shows the material Mate
// until it is passed.

#include <functional>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

class HeadNumUI;

class EndModelMono : public engine::Behaviour {
  TOLVAN_COMPONENT(EndModelMono, engine::Behaviour)
 public:
  using Action = std::function<void(EndModelMono*)>;

  int Cost = 0;
  engine::MaterialPtr Mate;  // the look of a model not yet collected
  TOLVAN_FIELDS(Cost, Mate)

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

  void SetData(int index, bool isActive, Action call);
  // Collected: the model shows its own material again.
  void Active();
  // A short bounce of the model body.
  void ZoomEffect();
  // A floating label over the model with its cost.
  void HeadUI();
  // Removes the floating label.
  void RemoveAll();

  bool isActive() const { return m_isActive; }
  bool touched() const { return m_TriggerEnter; }
  engine::GameObject* target() const { return m_target.get(); }
  engine::MeshRenderer* meshRenderer() const { return m_meshRenderer.get(); }
  HeadNumUI* headNumUI() const;

 private:
  engine::Ref<engine::GameObject> m_target;
  engine::Ref<engine::MeshRenderer> m_meshRenderer;
  engine::MaterialPtr m_oldMate;
  bool m_isActive = false;
  bool m_TriggerEnter = false;
  Action m_call;
  engine::Ref<engine::GameObject> m_HeadNumUI;
};
