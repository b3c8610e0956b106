#pragma once
// Helpers of the start-up and account screens, next to those of NFTScreens.h:
// widgets found by path when a screen is created, screens of other parts of
// the chain layer shown by class name (before their code is part of the
// build), the "stay on top" rule, and one-shot callbacks.

#include <functional>
#include <string>
#include <string_view>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"
#include "ui/UIRoot.h"

namespace NFT::Screens {

// The object at the slash path below `screen` (a trailing slash is ignored);
// null with an error line naming the screen when the template lacks it.
engine::GameObject* FindObject(const engine::Component* screen, std::string_view path);

template <class T>
T* Find(const engine::Component* screen, std::string_view path) {
  engine::GameObject* go = FindObject(screen, path);
  return go ? go->GetComponent<T>() : nullptr;
}

// Wires the button at `path` to `onClick` (once, when the screen is made)
// and returns it.
engine::Button* WireButton(const engine::Component* screen, std::string_view path, std::function<void()> onClick);

// Screens built in other parts of the chain layer, by class name: the first
// child of the screen root carrying a component of that class, else a new
// copy of "UI/<className>". Null (logged) when this build has no such
// template.
UIInterface* FindOrLoadByName(std::string_view className);
UIInterface* ShowByName(std::string_view className);
// The loaded screen of that class under the screen root, or null.
UIInterface* FindByName(std::string_view className);

// Moves the object to the last place among its siblings (drawn above them)
// unless it is there already.
void KeepLast(engine::Transform* t);

// Moves the widget by as little as needed to lie wholly inside the screen
// root (a tip placed on a button at the screen's edge).
void KeepOnScreen(engine::Component* widget);

// A callback that runs at most once: a second call is logged (with `what`)
// and ignored.
std::function<void(bool)> Once(std::function<void(bool)> callback, std::string what);

}  // namespace NFT::Screens
