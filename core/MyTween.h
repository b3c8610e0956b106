#pragma once
// Plays a position, scale or rotation between two values along a curve,
// on objects of screen templates. It starts by itself whenever its object
// is activated (PlayOnEnable) and runs until it is stopped, played again or
// its object is deactivated; past the curve's last key the value follows
// the curve's wrap mode (held, repeated or back and forth).

#include "engine/object/GameObject.h"
#include "engine/tween/AnimationCurve.h"

class MyTween : public engine::Behaviour {
  TOLVAN_COMPONENT(MyTween, engine::Behaviour)
 public:
  enum class Mode : int { None = 0, Position = 1, Scale = 2, EulerAngles = 3 };
  enum class Spoce : int { World = 0, Local = 1 };

  engine::AnimationCurve Curve;  // elapsed time / TimeScale -> interpolation factor
  Mode TweenMode = Mode::None;
  Spoce TweenSpoce = Spoce::Local;  // position and rotation; scale is always local
  bool PlayOnEnable = true;
  float TimeScale = 1;  // seconds per curve unit
  engine::Vector3 StartPos{}, EndPos{};
  engine::Vector3 StartScale{1, 1, 1}, EndScale{1, 1, 1};
  engine::Vector3 StartAngle{}, EndAngle{};  // degrees
  TOLVAN_FIELDS(Curve, TweenMode, TweenSpoce, PlayOnEnable, TimeScale, StartPos, EndPos, StartScale, EndScale,
                StartAngle, EndAngle)

  // Restarts the tween of the mode from its start value (None does nothing).
  void Play();
  // Stops it where it is.
  void Stop();
  bool playing() const;

  void OnEnable() override;
  void OnFieldsLoaded() override { Curve.Sort(); }

 private:
  engine::Routine Run();
  void SetValue(engine::Vector3 v);
  engine::Vector3 StartValue() const;
  engine::Vector3 EndValue() const;

  engine::RoutineHandle _runingRoutine;
};
