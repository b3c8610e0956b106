/*
 * Looks the controller up on each call and caches no answer.
 */
#include "monetisation/AdSwitch.h"

#include "game/GameMain.h"

bool AdSwitchOn() {
  GameMain* main = GameMain::Existing();
  return main ? main->Ad : true;
}
