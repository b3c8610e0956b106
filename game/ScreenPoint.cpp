/*
 * Carries a point from one camera's world to another's by way of screen pixels, so that interface
 * objects can be placed over things in the level.
 */
#include "game/ScreenPoint.h"

#include "engine/render/Camera.h"
#include "ui/UIRoot.h"

using namespace engine;

Vector3 ScreenPoint::ToScreenRootSpace(Vector3 world) {
  Camera* main = Camera::main();
  if (!main) return world;
  Vector3 screen = main->WorldToScreenPoint(world);
  screen.z = 1;
  UIRoot* root = UIRoot::Existing();
  Camera* uiCamera = root ? root->UICamera.get() : nullptr;
  return uiCamera ? uiCamera->ScreenToWorldPoint(screen) : screen;
}
