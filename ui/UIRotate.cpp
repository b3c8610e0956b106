/*
 * Turns the object each frame by an angle scaled with the frame time, so the rate is independent
 * of the frame rate.
 */
#include "ui/UIRotate.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(UIRotate)

void UIRotate::Update() { transform()->Rotate({0, 0, kDegreesPerSecond * Time::deltaTime()}, Space::Self); }
