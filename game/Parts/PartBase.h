#pragma once
// Base of every track part: the component on the root of a part template
// in "LevelPrefab/". Level assembly copies the template, places it, sets
// its layer and hands it its record (SetData); when the engine starts the
// component, Init runs. Trigger relays inside the template (ColliderCheck)
// report the squad's contacts through TriggerEnter and TriggerFloor.

#include <string>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/LevelConfig/LevelConfigEnums.h"
#include "game/LevelConfig/PartConfig.h"

class Player;

class PartBase : public engine::Behaviour {
  TOLVAN_COMPONENT(PartBase, engine::Behaviour)
 public:
  // The template this part was made from.
  std::string ResName;
  // Physics layer of the part and everything under it; a part made without
  // a record stands on "Obstacle".
  LayerEnum layerEnum = LayerEnum::Obstacle;
  TOLVAN_FIELDS(ResName, layerEnum)

  // Slots a part may override.
  virtual void Init() { SetLayer(layerEnum); }
  virtual void TriggerFloor() {}
  virtual void TriggerEnter(engine::Collider& /*other*/) {}
  virtual void TriggerExit(engine::Collider& /*other*/) {}
  virtual void SetData(const PartConfigBase& /*config*/) {}
  // Removes the part with everything under it.
  virtual void Destroy();

  // Puts the part's object and every object under it on the engine layer
  // of layerEnum ("Obstacle" for 1, "Plane" for 3, "Default" otherwise).
  void SetLayer(LayerEnum layer);
  void Hide();
  void Show();
  // The squad of the loaded level, or null.
  ::Player* Player() const;

  void Start() override { Init(); }
  void OnTriggerExit(engine::Collider& other) override { TriggerExit(other); }

  // Puts root and every object under it on the named engine layer.
  static void SetLayerRecursively(engine::GameObject* root, int layer);
  // The first object named `name` below root, depth first (inactive ones
  // included); templates keep the names they look up unique.
  static engine::GameObject* FindDeep(const engine::Transform* root, std::string_view name);
  // Removes the inactive direct children of parent: the alternatives a
  // part no longer needs once it has chosen what it shows (every object
  // costs a little each frame).
  static void DropInactiveChildren(engine::GameObject* parent);
  // A pooled effect from "Effect/", active, at a world position with scale 1,
  // under parent (keeping its world placement). Null when it is missing.
  static engine::GameObject* SpawnEffect(std::string_view name, engine::Transform* parent, engine::Vector3 position);
};
