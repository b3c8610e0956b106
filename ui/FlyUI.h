#pragma once
// An empty screen shell: shown and hidden, nothing else.

#include "engine/object/Behaviour.h"
#include "ui/UIInterface.h"

class FlyUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(FlyUI, engine::Behaviour)
 public:
  void Show() override;
  void Hide() override;
  void Close() override {}
};
