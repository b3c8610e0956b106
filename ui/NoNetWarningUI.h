#pragma once
// The "no connection" warning. Its template has a canvas of its own, set to
// override the sorting when the warning is created, so that it draws above
// every other screen. It has no controls and does not catch the pointer.

#include "engine/object/Behaviour.h"
#include "ui/UIInterface.h"

class NoNetWarningUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NoNetWarningUI, engine::Behaviour)
 public:
  void Show() override;
  void Hide() override;
  void Close() override;

  void Awake() override;
};
