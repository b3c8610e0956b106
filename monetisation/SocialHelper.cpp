/*
 * Initialises the service from Awake, for the singleton instance and not for a duplicate.
 */
#include "monetisation/SocialHelper.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/social/Social.h"

TOLVAN_REGISTER_COMPONENT(SocialHelper)

void SocialHelper::Awake() {
  MonoSingleton<SocialHelper>::Awake();
  if (!IsInstance()) return;
  engine::Social::Initialize();
}
