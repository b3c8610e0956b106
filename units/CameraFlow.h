#pragma once
// The main camera's follower. While the squad runs it keeps its offset to
// the squad (taking only 0.66 of the squad's sideways motion, and backing
// off by one unit per member); at the finish it performs one of two
// scripted moves: a swing to the side for the end animals of a normal
// level, or a lift to a high three-quarter view for the end steps. The
// overlay camera, the child "Other", shares the main camera's view.

#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"

class Player;

enum class FlowState : int {
  None = 0,      // still
  Flow = 1,      // follow the running squad
  Rotate_1 = 2,  // swing for the end animals
  Rotate_2 = 3,  // lift for the end steps
  EndFlow = 4,   // follow through the end animals
  Up = 5,        // drift over the end steps
};

class CameraFlow : public engine::Behaviour {
  TOLVAN_COMPONENT(CameraFlow, engine::Behaviour)
 public:
  // Extra pull-back while following, written by the squad; every mode change clears it.
  engine::Vector3 m_distanceOffest{};
  // Drift direction over the end steps, written by the squad.
  engine::Vector3 m_cameraDir{};
  float m_speed = 6;

  void Awake() override;
  void LateUpdate() override;

  // Follows target (none: stop following); remembers the offset to it.
  void SetFlowTarget(Player* target);
  // Changes mode; Rotate_1 and Rotate_2 start their scripted moves.
  void SetFlowState(FlowState state);
  // Follows target again in Flow mode with the offset it had (a squad that
  // comes back at the place it stopped).
  void ResumeFlow(Player* target);
  // The overlay camera takes the main camera's field of view.
  void ResetOtherCameraField();

  // The unit direction from the target to the camera.
  engine::Vector3 Dir() const { return m_offset.normalized(); }
  void SetDistanceOffest(engine::Vector3 v) { m_distanceOffest = v; }
  // Offset used while following through the end animals (z is always 0).
  void SetOffest(engine::Vector3 pos) { m_cameraOffest = {pos.x, pos.y, 0}; }
  void SetCameraDir(engine::Vector3 dir) { m_cameraDir = dir; }

  engine::Camera* Camera() const { return m_camera.get(); }
  engine::Camera* OtherCamera() const { return m_otherCamera.get(); }
  FlowState flowState() const { return m_flowState; }
  Player* target() const;
  engine::Vector3 offset() const { return m_offset; }
  engine::Vector3 cameraOffest() const { return m_cameraOffest; }

  engine::Ref<engine::Camera> m_camera;
  engine::Ref<engine::Camera> m_otherCamera;

 private:
  void StartSwing();
  void StartLift();

  engine::Ref<Player> m_target;
  engine::Vector3 m_offset{};
  FlowState m_flowState = FlowState::None;
  engine::Vector3 m_cameraOffest{};
  float m_pitch = 0;  // the swing's pitch while it runs
};
