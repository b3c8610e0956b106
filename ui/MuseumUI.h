#pragma once
// The museum's screen: a title and the button that leaves the museum.

#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class MuseumUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(MuseumUI, engine::Behaviour)
 public:
  engine::Ref<engine::Button> CancelBtn;
  TOLVAN_FIELDS(CancelBtn)

  void Awake() override;

  void Show() override { gameObject()->SetActive(true); }
  void Hide() override { gameObject()->SetActive(false); }
  void Close() override {}
};
