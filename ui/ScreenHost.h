#pragma once
// Screens reached by their class name rather than their C++ type: the main
// screen opens and hosts screens of other parts of the game (shop, museum,
// challenges, settings, lottery, the chain hub) through their templates
// "UI/<ClassName>" and the three screen operations, so it needs none of
// their headers.

#include <string_view>

#include "engine/object/GameObject.h"
#include "ui/UIInterface.h"

class ScreenHost {
 public:
  // The first component of the object that is a screen (UIInterface), or null.
  static UIInterface* AsScreen(engine::GameObject* go);
  // The first component of the object whose class is className, or null.
  static engine::Component* ComponentNamed(engine::GameObject* go, std::string_view className);
  // A direct child of parent (active or not) carrying className, or null.
  static engine::GameObject* FindChildScreen(engine::Transform* parent, std::string_view className);
  // Finds the screen className under the screen root, or loads it from
  // "UI/<className>"; null (logged) when its template does not exist.
  static engine::GameObject* FindOrLoad(std::string_view className);
  // A copy of "UI/<className>" under parent, inactive; null (logged) when
  // the template does not exist.
  static engine::GameObject* HostPanel(std::string_view className, engine::Transform* parent);
  // Show or Hide through the screen operations; a plain object is activated
  // or deactivated instead.
  static void Show(engine::GameObject* go);
  static void Hide(engine::GameObject* go);
};
