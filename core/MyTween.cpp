/*
 * Drives one transform property from a start to an end value with a coroutine that samples the
 * curve each frame. TweenMode selects both the pair of values read and the setter used. The
 * routine has no end of its own, so _runingRoutine is kept for Stop.
 */
#include "core/MyTween.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(MyTween)

void MyTween::OnEnable() {
  if (PlayOnEnable) Play();
}

void MyTween::Play() {
  // Stopping first keeps two routines from writing the same transform; a Play refused below
  // therefore also ends the running tween.
  Stop();
  if (TweenMode == Mode::None || !isActiveAndEnabled()) return;
  _runingRoutine = StartCoroutine(Run());
}

void MyTween::Stop() {
  if (_runingRoutine) StopCoroutine(_runingRoutine);
  _runingRoutine = {};
}

bool MyTween::playing() const { return _runingRoutine && RoutineScheduler::Get().IsRunning(_runingRoutine); }

Vector3 MyTween::StartValue() const {
  switch (TweenMode) {
    case Mode::Scale: return StartScale;
    case Mode::EulerAngles: return StartAngle;
    default: return StartPos;
  }
}

Vector3 MyTween::EndValue() const {
  switch (TweenMode) {
    case Mode::Scale: return EndScale;
    case Mode::EulerAngles: return EndAngle;
    default: return EndPos;
  }
}

void MyTween::SetValue(Vector3 v) {
  Transform* t = transform();
  bool world = TweenSpoce == Spoce::World;
  switch (TweenMode) {
    case Mode::Position:
      if (world) t->SetPosition(v);
      else t->SetLocalPosition(v);
      break;
    case Mode::Scale: t->SetLocalScale(v); break;
    case Mode::EulerAngles:
      if (world) t->SetEulerAngles(v);
      else t->SetLocalEulerAngles(v);
      break;
    case Mode::None: break;
  }
}

Routine MyTween::Run() {
  // The end points are copied once, so changing them takes effect at the next Play, while Curve
  // and TimeScale are read every frame.
  const Vector3 from = StartValue(), to = EndValue();
  SetValue(from);
  // Elapsed seconds: with TimeScale 2, the curve is read at 0.5 after one second.
  float t = 0;
  for (;;) {
    // The frame of Play already counts its frame time.
    t += Time::deltaTime();
    // A time scale of 0 would divide by zero: the curve is then past its end at once.
    float x = TimeScale > 0 ? t / TimeScale : (Curve.keys.empty() ? 0.0f : Curve.keys.back().time);
    SetValue(Vector3::Lerp(from, to, Curve.Evaluate(x)));
    co_await NextFrame();
  }
}
