/*
 * Moves one scale value back and forth between two limits, with m_small holding the direction, and
 * applies it to the object each frame.
 */
#include "ui/UIZoom.h"

#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(UIZoom)

void UIZoom::Awake() {
  // The rest scale is read from x alone and then drives every axis through m_vect.
  m_currScale = m_noneScale = transform()->localScale().x;
  m_small = true;
}

void UIZoom::Update() {
  const float step = Time::deltaTime() * Speed;
  if (m_small) {
    m_currScale -= step;
    if (m_currScale < mixScale) {
      // Clamping keeps a long frame from overshooting: 0.81 less a step of 0.04 becomes 0.8, not
      // 0.77.
      m_currScale = mixScale;
      m_small = false;
    }
  } else {
    m_currScale += step;
    if (m_currScale > m_noneScale) {
      m_currScale = m_noneScale;
      m_small = true;
    }
  }
  transform()->SetLocalScale(m_vect * m_currScale);
}
