#pragma once
// Starts the attribution service when its object first runs. The ad formats
// report their revenue to that service themselves.

#include "core/MonoSingleton.h"

class AttributionHelper : public MonoSingleton<AttributionHelper> {
  TOLVAN_COMPONENT(AttributionHelper, MonoSingleton<AttributionHelper>)
 public:
  void Start() override;

 private:
  bool _started = false;
};
