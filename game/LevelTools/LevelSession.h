#pragma once
// What a level needs from the game's start-up, for tools and tests that
// build and play levels without the game flow: tables, save data, sound
// groups, gravity, a main camera posed like the start scene's, the game
// flow controller's object and the end-group count.

#include <string>

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

class LevelSession {
 public:
  // The start scene's camera pose.
  static constexpr float kCameraFieldOfView = 60;
  static engine::Vector3 CameraPosition() { return {0, 12, -14}; }
  static engine::Vector3 CameraEuler() { return {35, 0, 0}; }

  // False with the reason when the tables cannot be read. The level
  // configuration is parsed once per process (see ShareGroupList).
  static bool Prepare(std::string* error);
  // Gives the level manager, when it has none yet, this process's parsed
  // level configuration file (parsed now if the file is new or changed).
  static void ShareGroupList();
  // The enabled main camera, made (with its overlay camera "Other") when
  // there is none.
  static engine::Camera* EnsureMainCamera();
  // Puts the main camera back to its start pose, as the game flow does
  // before every level.
  static void ResetCamera();
};
