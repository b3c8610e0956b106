#pragma once
// One challenge entry of the challenge screen: its caption ("CHALLENGE n"),
// its icon (greyed while locked), the level it needs ("LEVEL n UNLOCK"), the mark of a paid
// first-completion bonus, a selection frame and a button that reports the
// entry to the screen.

#include <functional>

#include "core/Tables.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/SpriteArray.h"

#include "units/PostEffectGray.h"

class SourceLevelUnlock : public engine::Behaviour {
  TOLVAN_COMPONENT(SourceLevelUnlock, engine::Behaviour)
 public:
  engine::Ref<SpriteArray> Icon;
  engine::Ref<PostEffectGray> IconEffectGray;
  engine::Ref<engine::Text> Txt;
  engine::Ref<engine::GameObject> Pass;
  engine::Ref<engine::GameObject> SelectGo;
  engine::Ref<engine::Button> Btn;  // the Button on the same object when not set
  TOLVAN_FIELDS(Icon, IconEffectGray, Txt, Pass, SelectGo, Btn)

  // Whether an unlock record exists for the entry.
  bool IsUnlock = false;
  // Whether the entry before it is unlocked (the first entry always is).
  bool IsActive = false;
  int Index = 0;

  void Awake() override;

  void SetData(const SpecialLevelTable& data, int index, std::function<void(SourceLevelUnlock*)> selectCall);
  void Select(bool bo);
  // firstRewardPaid: the entry's record says its bonus was paid.
  void UpdateView(bool unlock, bool active, bool firstRewardPaid);

  const SpecialLevelTable& data() const { return m_data; }

 private:
  SpecialLevelTable m_data;
  std::function<void(SourceLevelUnlock*)> m_selectCall;
};
