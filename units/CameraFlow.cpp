/*
 * Moves the camera by the current flow state. LateUpdate computes the position itself in Flow,
 * EndFlow and Up, while Rotate_1 and Rotate_2 leave it to tweens whose completion selects the next
 * state: the swing ends in EndFlow, the lift in Up. A target must be set before either rotate
 * state, because the scripted moves start nothing without one and the state would then never
 * advance.
 */
#include "units/CameraFlow.h"

#include <cmath>

#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "units/Player.h"
#include "units/PlayerDefine.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(CameraFlow)

void CameraFlow::Awake() {
  m_camera = GetComponent<engine::Camera>();
  if (Transform* other = transform()->Find("Other")) m_otherCamera = other->gameObject()->GetComponent<engine::Camera>();
}

Player* CameraFlow::target() const { return m_target.get(); }

void CameraFlow::ResetOtherCameraField() {
  if (m_otherCamera && m_camera) m_otherCamera->fieldOfView = m_camera->fieldOfView;
}

void CameraFlow::SetFlowTarget(Player* target) {
  m_target = target;
  // Measured from where both stand at this moment, so the camera must already be in its intended
  // place. A null target leaves the old offset as it was.
  if (target) m_offset = transform()->position() - target->transform()->position();
}

void CameraFlow::ResumeFlow(Player* target) {
  // Assigned directly, because SetFlowTarget would measure a new offset from wherever the camera
  // is now.
  m_target = target;
  SetFlowState(FlowState::Flow);
}

void CameraFlow::SetFlowState(FlowState state) {
  m_distanceOffest = Vector3::zero();
  m_flowState = state;
  if (state == FlowState::Rotate_1) StartSwing();
  else if (state == FlowState::Rotate_2) StartLift();
}

void CameraFlow::LateUpdate() {
  Player* target = m_target.get();
  if (m_flowState == FlowState::None || !target) return;
  const UnitData* data = target->Data();
  // Also sets how fast the camera closes in; without unit data it is 0 and the camera holds its
  // place.
  float speed = data ? data->Speed : 0.0f;
  float dt = Time::deltaTime();
  Transform* self = transform();
  Vector3 targetPos = target->transform()->position();
  switch (m_flowState) {
    case FlowState::Flow: {
      Vector3 desired{m_offset.x + PlayerDefine::CAMERA_MAX_X * targetPos.x, m_offset.y + targetPos.y,
                      m_offset.z + targetPos.z};
      desired += m_distanceOffest;
      // Covers a fraction of the remaining gap each frame: a speed of 6 at a dt of 0.02 closes 12
      // percent of it.
      self->SetPosition(Vector3::LerpUnclamped(self->position(), desired, speed * dt));
      break;
    }
    case FlowState::EndFlow: {
      // Unlike Flow, this takes the target's sideways motion in full and adds m_cameraOffest in
      // place of the pull-back.
      Vector3 desired = targetPos + m_offset + m_cameraOffest;
      self->SetPosition(Vector3::LerpUnclamped(self->position(), desired, speed * dt));
      break;
    }
    case FlowState::Up:
      self->SetPosition(self->position() + m_cameraDir * (speed * dt));
      break;
    default:
      break;  // the swing and the lift move the camera through tweens
  }
}

void CameraFlow::StartSwing() {
  Player* target = m_target.get();
  if (!target) return;
  Transform* self = transform();
  Vector3 cameraPos = self->position();
  Vector3 targetPos = target->transform()->position();
  Vector3 end{m_cameraOffest.x, targetPos.y + m_cameraOffest.y, targetPos.z + 6};
  // The midpoint pushed aside, so the path bows instead of running straight: from (0, 10, -10) to
  // (8, 6, 10) the midpoint (4, 8, 0) becomes (6, 8, -1).
  Vector3 middle = cameraPos + (end - cameraPos) / 2.0f + Vector3{2, 0, -1};

  tw::Kill(self);
  // Pitch from where the camera looks now, as a signed angle.
  m_pitch = math::DeltaAngle(0.0f, self->eulerAngles().x);
  // The signed start matters here: 350 degrees becomes -10, so the pitch turns 1 degree to reach
  // -9 instead of sweeping most of a circle. SetTarget ties this tween to the transform, so that
  // Kill(self) stops it too.
  tw::To([this] { return m_pitch; }, [this](float v) { m_pitch = v; }, -9.0f, 0.95f)
      .SetEase(tw::Ease::Linear)
      .SetTarget(self);
  tw::DoPath(self, {cameraPos, middle, end}, 1.0f, tw::PathType::CatmullRom, 10)
      .SetEase(tw::Ease::Linear)
      .OnUpdate([this] {
        Player* t = m_target.get();
        if (!t) return;
        Vector3 c = transform()->position();
        Vector3 p = t->transform()->position();
        // Runs from 0 with the camera straight in line along z to -90 with it level at the side;
        // equal x and z distances give 45 - 90 = -45.
        float yaw = std::atan2(std::fabs(c.z - p.z), std::fabs(c.x - p.x)) * kRad2Deg - 90.0f;
        transform()->SetRotation(Quaternion::Euler(m_pitch, yaw, 0));
      })
      .OnComplete([this] {
        // Must precede the state change, since EndFlow follows with this offset from its first
        // frame.
        if (Player* t = m_target.get()) m_offset = transform()->position() - t->transform()->position();
        SetFlowState(FlowState::EndFlow);
      });
}

void CameraFlow::StartLift() {
  Player* target = m_target.get();
  if (!target) return;
  Transform* self = transform();
  Vector3 targetPos = target->transform()->position();
  tw::Kill(self);
  // The target's x is left out, so a squad at (3, 0, 50) sends the camera to (7.5, 10.5, 34.5).
  auto move = tw::DoMove(self, Vector3{0, targetPos.y, targetPos.z} + Vector3{7.5f, 10.5f, -15.5f}, 0.5f)
                  .SetEase(tw::Ease::Linear);
  tw::DoRotate(self, {16.4f, -20.0f, 0}, 0.5f);
  // Set directly: the pull-back is not cleared again.
  auto toUp = [this] { m_flowState = FlowState::Up; };
  // One tween carries the switch to Up; both last 0.5 seconds, so it comes at the same time with
  // or without an overlay camera.
  if (engine::Camera* other = m_otherCamera.get())
    tw::DoFieldOfView(other, 45.0f, 0.5f).SetEase(tw::Ease::Linear).OnComplete(toUp);
  else
    move.OnComplete(toUp);
}
