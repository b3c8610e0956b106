#pragma once
// The cost floating over an end model: it sits on its target's screen
// position every frame.

#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class HeadNumUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(HeadNumUI, engine::Behaviour)
 public:
  void Awake() override;
  void Update() override;

  void Show() override;
  void Hide() override;
  void Close() override {}

  // Follows target; the label moves under the screen root, keeping its place.
  void FlowTarget(engine::Transform* target);
  void SetNum(int v);

  engine::Text* text() const { return m_txt.get(); }
  engine::Transform* target() const { return m_target.get(); }

 private:
  engine::Ref<engine::Text> m_txt;
  engine::Ref<engine::Transform> m_target;
};
