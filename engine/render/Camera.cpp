#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/app/Screen.h"
#include "engine/object/ComponentRegistry.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(Camera)

// Never destroyed: cameras may go away during the program's exit.
std::vector<Camera*>& Camera::Registry() {
  static auto* r = new std::vector<Camera*>();
  return *r;
}

void Camera::OnEnable() { Registry().push_back(this); }
void Camera::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
  for (Camera* c : Registry())
    if (c->alive() && c->CompareTag("MainCamera") && c->isActiveAndEnabled()) return c;
  return nullptr;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : Registry())
    if (c->alive() && c->isActiveAndEnabled()) out.push_back(c);
  // Insertion sort: stable, in place (std::stable_sort takes a buffer), and
  // there are only a few cameras.
  for (size_t i = 1; i < out.size(); ++i) {
    Camera* c = out[i];
    size_t j = i;
    for (; j > 0 && c->depth < out[j - 1]->depth; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Labels that follow the world ask for it many times a frame: work it out
  // once per placement. Ignore scale: a camera's view is its position and
  // rotation only.
  const std::uint64_t version = transform()->worldVersion();
  if (version != viewVersion_) {
    view_ = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
    viewVersion_ = version;
  }
  return view_;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = projectionMatrix() * Vector4{view.x, view.y, view.z, 1};
  float w = orthographic ? 1.0f : clip.w;
  if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  // Point at view depth vp.z on the line through the viewport point.
  float ndcX = vp.x * 2 - 1, ndcY = vp.y * 2 - 1;
  Vector3 view;
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    view = {ndcX * w, ndcY * h, vp.z};
  } else {
    float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    view = {ndcX * t * aspect() * vp.z, ndcY * t * vp.z, vp.z};
  }
  return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  return ViewportToWorldPoint({s.x / Screen::width(), s.y / Screen::height(), s.z});
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
  Vector3 nearP = ScreenToWorldPoint({s.x, s.y, nearClipPlane});
  if (orthographic) return {nearP, transform()->forward()};
  Vector3 farP = ScreenToWorldPoint({s.x, s.y, nearClipPlane + 1.0f});
  return {nearP, (farP - nearP).normalized()};
}

}  // namespace engine
