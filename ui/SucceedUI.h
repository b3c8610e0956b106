#pragma once
// The success panel of the main screen. Ten diamonds fly from the reward to
// the counter, a swinging arrow picks the multiplier (2, 3 or 5) of the
// optional video bonus, the next-unlock progress shows, and a completed end
// group opens the unlock panel. The buttons respond once the diamonds have
// arrived; leaving (by the video or the cancel button) goes through the
// chain layer's earnings step and then to the next level, once per showing.

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class ActiveUI;

class SucceedUI : public engine::Behaviour {
  TOLVAN_COMPONENT(SucceedUI, engine::Behaviour)
 public:
  static constexpr int kDiamondCount = 10;
  static constexpr float kArrowLeft = -220, kArrowRight = 220, kArrowY = 71, kArrowSwing = 2;
  static constexpr float kCancelDelay = 2;

  void Awake() override;

  void Show(int value, int nipple);
  void Hide();
  // Ten diamonds from startPos (screen pixels) to the fly-end point.
  void OnFly(engine::Vector2 startPos);
  engine::Routine StartFlyEffect();
  void FlyEnd();
  void CheckActiveUI();
  void ActiveIcon();
  engine::Routine ShowVictoryEffect(engine::Transform* tf);

  // The multiplier under the arrow at anchored x (0 beyond the swing).
  static int MultipleAt(float x);
  // The unlock panel's sprite index after a completed group: the newly
  // unlocked group, or the group just completed when the last one wrapped.
  static int ActiveIndex(int endGroupID, int endOldGroupID, int maxEndGroup);
  // The progress text ("43%"), empty when there is nothing to count.
  static std::string ProgressText(float cur, float total);

  int multiple() const { return m_Multiple; }
  int videoAddMoney() const { return m_videoAddMoney; }
  int value() const { return m_value; }
  bool ready() const { return m_isClose; }
  bool left() const { return m_left; }
  engine::Button* lookButton() const { return m_LookBtn.get(); }
  engine::Button* cancelButton() const { return m_CancelBtn.get(); }
  ActiveUI* activeUI() const { return m_ActiveUI.get(); }
  // The arrow's place (tests move it to choose the multiplier).
  engine::RectTransform* arrow() const { return m_arrow.get(); }
  void UpdateMultiple();

 private:
  void Setup();
  void OnLook();
  void OnCancel();
  // The earnings step, then the next level.
  void Leave();
  engine::Vector3 WorldOf(const char* path) const;

  engine::Ref<engine::Button> m_LookBtn;
  engine::Ref<engine::Button> m_CancelBtn;
  engine::Ref<engine::RectTransform> m_arrow;
  engine::Ref<engine::Text> m_rewardTxt;
  engine::Ref<engine::Text> m_lookTxt;
  engine::Ref<engine::GameObject> m_DiamondRes;
  std::vector<engine::Ref<engine::GameObject>> m_Diamonds;
  std::vector<engine::tween::Sequence> m_Sequence;
  engine::tween::Sequence m_mySequence;
  engine::tween::Sequence m_arrowSequence;
  engine::Ref<ActiveUI> m_ActiveUI;
  int m_value = 0;
  int m_Multiple = 0;
  int m_videoAddMoney = 0;
  int m_count = 0;
  bool m_isClose = false;
  bool m_left = false;  // this showing has been left (video or cancel)
  bool m_setUp = false;
};
