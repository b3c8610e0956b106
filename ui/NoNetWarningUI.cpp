/*
 * Switches the warning's object on and off, and destroys it on Close, so after closing a new copy
 * is needed to warn again.
 */
#include "ui/NoNetWarningUI.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NoNetWarningUI)

void NoNetWarningUI::Awake() {
  if (Canvas* c = GetComponent<Canvas>()) c->overrideSorting = true;
}

void NoNetWarningUI::Show() { gameObject()->SetActive(true); }

void NoNetWarningUI::Hide() { gameObject()->SetActive(false); }

void NoNetWarningUI::Close() { Destroy(gameObject()); }
