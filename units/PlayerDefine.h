#pragma once
// Tuning constants of the squad and the names it shares with templates:
// animation children, tags and layers.

// Squad tuning.
struct PlayerDefine {
  static constexpr float MAX_X = 1.0f;  // kept for reference: the controller has no lateral clamp
  static constexpr float CAMERA_MAX_X = 0.66f;
  static constexpr float MouseLR_Ratio = 0.9f;
  static constexpr float Speed = 8.5f;
  static constexpr float EndSpeed_1 = 6.0f;
  static constexpr float EndSpeed_2 = 15.0f;
  static constexpr int Life = 1;
  static constexpr int MaxLife = 55;
  static constexpr float BuffTime = 15.0f;  // kept for reference: no buff runs on a timer
  static constexpr int CameraMaxNum = 45;
  static constexpr float CameraDistanceGap = 1.0f;
  static constexpr float JumpTime = 0.5f;
};

// Names of the animation children of a member template.
struct AniDefine {
  static constexpr const char* Idle = "Idle";
  static constexpr const char* Run = "Run";
  static constexpr const char* Balance = "Balance";
  static constexpr const char* Dance = "Dance";
  static constexpr const char* Float = "Float";
  static constexpr const char* Dead = "Dead";
};

struct FollowRoleAniDefine {
  static constexpr const char* Walk = "Walk";
  static constexpr const char* Jump = "Jump";
};

struct AniParam {
  static constexpr const char* WalkToTake = "WalkToTake";
  static constexpr const char* WalkToDance = "WalkToDance";
  static constexpr const char* ToWalk = "ToWalk";
};

struct TagName {
  static constexpr const char* Untagged = "Untagged";
  static constexpr const char* Player = "Player";    // the squad root
  static constexpr const char* Monster = "Monster";  // every member
};

struct LayerName {
  static constexpr const char* Default = "Default";
  static constexpr const char* Obstacle = "Obstacle";
  static constexpr const char* Plane = "Plane";
  static constexpr const char* Other = "Other";
};
