#pragma once
// One skin of the shop: the skin's picture (or its locked picture), a
// selection frame and a button that reports the pillar to the shop.

#include <functional>

#include "core/GameData.h"
#include "engine/ui/Button.h"
#include "ui/SpriteArray.h"

class SourcePillar : public engine::Behaviour {
  TOLVAN_COMPONENT(SourcePillar, engine::Behaviour)
 public:
  engine::Ref<SpriteArray> Icon;
  engine::Ref<SpriteArray> Lock;
  engine::Ref<engine::GameObject> SelectGo;
  engine::Ref<engine::Button> Btn;  // the Button on the same object when not set
  TOLVAN_FIELDS(Icon, Lock, SelectGo, Btn)

  void Awake() override;

  // Shows skin data (sprite ID - 1 on both pictures), unselected.
  void SetData(const SkinData& data, std::function<void(SourcePillar*)> selectCall);
  // The picture of the unlocked or the locked skin, and the frame when bo.
  void Select(bool bo);

  const SkinData& data() const { return m_data; }
  bool selected() const { return SelectGo && SelectGo->activeSelf(); }

 private:
  SkinData m_data;
  std::function<void(SourcePillar*)> m_selectCall;
};
