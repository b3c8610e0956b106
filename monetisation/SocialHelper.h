#pragma once
// Initialises the social app-events service when created; nothing else is
// reported to it.

#include "core/MonoSingleton.h"

class SocialHelper : public MonoSingleton<SocialHelper> {
  TOLVAN_COMPONENT(SocialHelper, MonoSingleton<SocialHelper>)
 public:
  void Awake() override;
};
