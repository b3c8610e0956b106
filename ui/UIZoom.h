#pragma once
// Pulses a widget's scale between its rest scale and mixScale at Speed
// scale units a second: shrinking to mixScale, growing back to the rest
// scale, and again. With the defaults a widget of scale 1 pulses between
// 1 and 0.8, one way in 0.5 seconds.

#include "engine/object/Behaviour.h"

class UIZoom : public engine::Behaviour {
  TOLVAN_COMPONENT(UIZoom, engine::Behaviour)
 public:
  float Speed = 0.4f;
  float mixScale = 0.8f;  // the smallest scale
  engine::Vector3 m_vect{1, 1, 1};  // the axes that pulse
  TOLVAN_FIELDS(Speed, mixScale, m_vect)

  void Awake() override;
  void Update() override;

  float currentScale() const { return m_currScale; }
  bool shrinking() const { return m_small; }

 private:
  bool m_small = true;
  float m_currScale = 1;
  float m_noneScale = 1;  // the rest scale
};
