#pragma once
// The challenge screen: the challenge levels of the special level table in
// a horizontal strip that snaps the chosen entry to the middle. Entries
// unlock by themselves once the level counter has passed their required
// level, or one at a time, in table order, for a watched video. The play
// button starts the selected challenge level; the selected entry shows its
// first-completion bonus.

#include <vector>

#include "core/GameData.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/SourceLevelUnlock.h"
#include "ui/UIInterface.h"

#include "units/PostEffectGray.h"
class ScrollRectCenter;

class ThreatUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(ThreatUI, engine::Behaviour)
 public:
  // The bonus shown once the first-completion bonus has been paid.
  static constexpr int kRepeatReward = 10;

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> Btn1;  // play
  engine::Ref<engine::Button> Btn2;  // unlock by video
  engine::Ref<PostEffectGray> Btn2EffectGray;
  engine::Ref<SourceLevelUnlock> sourceLevelUnlock;
  engine::Ref<engine::LayoutGroup> gridLayoutGroup;  // the strip's layout (horizontal or grid)
  engine::Ref<engine::ScrollRect> ScrollRect;
  engine::Ref<engine::Text> RewardTxt;
  engine::Ref<engine::GameObject> Reward;
  TOLVAN_FIELDS(CloseBtn, Btn1, Btn2, Btn2EffectGray, sourceLevelUnlock, gridLayoutGroup, ScrollRect, RewardTxt,
                Reward)

  void Awake() override;

  void Show() override;
  void Hide() override { gameObject()->SetActive(false); }
  void Close() override {}

  // Unlocks the entries the level counter has reached (saved at once) and
  // refreshes every entry's look.
  void UpdateItem();
  void SelectItemCall(SourceLevelUnlock* item);
  static bool isUnlock(int id);
  // The buttons and the bonus for the selected entry and its record.
  void UpdateState(const ThreatData* data);

  void Play();
  void VideoUnlock();

  const std::vector<engine::Ref<SourceLevelUnlock>>& entries() const { return m_levelLst; }
  SourceLevelUnlock* selected() const { return m_curSelectItem.get(); }
  ScrollRectCenter* scrollRectCenter() const { return m_scrollRectCenter.get(); }

 private:
  static const ThreatData* Record(int id);
  void OnCentred(int index);

  std::vector<engine::Ref<SourceLevelUnlock>> m_levelLst;
  engine::Ref<SourceLevelUnlock> m_curSelectItem;
  engine::Ref<ScrollRectCenter> m_scrollRectCenter;
};
