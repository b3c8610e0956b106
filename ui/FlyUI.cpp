/*
 * Shows and hides a screen by switching its game object's active state.
 */
#include "ui/FlyUI.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

TOLVAN_REGISTER_COMPONENT(FlyUI)

void FlyUI::Show() { gameObject()->SetActive(true); }
void FlyUI::Hide() { gameObject()->SetActive(false); }
