#pragma once
// The unlock panel: shown over the success panel when the squad completed
// an end group, with that group's icon.

#include "engine/ui/Button.h"
#include "ui/SpriteArray.h"
#include "ui/UIInterface.h"

class ActiveUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(ActiveUI, engine::Behaviour)
 public:
  engine::Ref<SpriteArray> Icon;
  engine::Ref<engine::Button> LookBtn;
  engine::Ref<engine::Button> CancelBtn;
  TOLVAN_FIELDS(Icon, LookBtn, CancelBtn)

  void Awake() override;
  void Show() override;
  void Hide() override;
  void Close() override {}
  void SetData(int index);
  int shownIndex() const { return m_index; }

 private:
  int m_index = -1;
};
