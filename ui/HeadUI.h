#pragma once
// The squad's member count floating over the top member at the finish. It
// follows its target smoothly on the screen; it also has a fill bar, a buff
// label and a tip that flies up with a gain or loss.

#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class HeadUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(HeadUI, engine::Behaviour)
 public:
  static constexpr float kFollowRate = 12;
  static constexpr int kFullCount = 55;

  void Awake() override;
  void LateUpdate() override;

  void Show() override;
  void Hide() override;
  void Close() override {}

  // Follows target (null: stays where it is) and jumps to it at once.
  void SetFlowTarget(engine::Transform* target);
  void SetHeadNum(int v);
  // The bar fills to v / 55 in 0.2 s; the buff label shows v.
  void SetNum(int v);
  // A tip with the change (red for a loss, green with "+" for a gain) that
  // rises and clears; 0 shows nothing.
  void FlyNum(int value);
  void SetOffestZ(float z);
  // Where the label belongs now: the target (raised by the offset) as the
  // main camera shows it, in the screen camera's world at depth 1.
  engine::Vector3 GetPos();

  engine::Text* text() const { return m_txt.get(); }
  engine::Text* buffText() const { return m_buffTxt.get(); }
  engine::Text* tipsText() const { return m_TipsText.get(); }
  engine::Image* fillImage() const { return m_img.get(); }
  engine::Transform* target() const { return m_target.get(); }
  engine::Vector3 offset() const { return m_offest; }

 private:
  engine::Ref<engine::Text> m_txt;
  engine::Ref<engine::Text> m_buffTxt;
  engine::Ref<engine::Text> m_TipsText;
  engine::Ref<engine::Image> m_img;
  engine::Ref<engine::Transform> m_target;
  engine::Vector3 m_offest{0, 1.4f, 0};
  engine::Vector3 m_pos{};
  engine::tween::Tween m_tweener;
};
