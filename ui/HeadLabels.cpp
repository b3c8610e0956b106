// The floating labels over the 3D scene: the squad's count and the end
// models' costs.

#include <algorithm>
#include <string>

#include "engine/object/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITween.h"
#include "ui/HeadNumUI.h"
#include "ui/HeadUI.h"
#include "ui/UIRoot.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(HeadUI)
TOLVAN_REGISTER_COMPONENT(HeadNumUI)

namespace {

// Gives null when the path or the component is missing, so each label part is optional and is
// tested before use.
template <class T>
T* Widget(Transform* root, std::string_view path) {
  Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Labels draw above the main screen.
void OwnCanvasOnTop(GameObject* go) {
  // A canvas already on the object is reused, so a second one is not added.
  Canvas* canvas = go->GetComponent<Canvas>();
  if (!canvas) canvas = go->AddComponent<Canvas>();
  canvas->overrideSorting = true;
}

// A world point as the main camera shows it, in the screen camera's world
// at depth 1 (screen pixels when the screens draw without a camera).
Vector3 OnScreen(Vector3 world) {
  Camera* main = Camera::main();
  // With no main camera there is nothing to project, so the world point comes back unchanged.
  if (!main) return world;
  Vector3 screen = main->WorldToScreenPoint(world);
  // Replaces the projected depth, so a label sits at the same depth however far away its target
  // is.
  screen.z = 1;
  UIRoot* root = UIRoot::Existing();
  Camera* uiCamera = root ? root->UICamera.get() : nullptr;
  return uiCamera ? uiCamera->ScreenToWorldPoint(screen) : Vector3{screen.x, screen.y, 0};
}

void Activate(GameObject* go, bool on) {
  // Skips the call when the state already matches, so Show and Hide can be repeated freely.
  if (go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

// ------------------------------------------------------------ HeadUI

void HeadUI::Awake() {
  Transform* root = transform();
  m_txt = Widget<Text>(root, "Text");
  m_buffTxt = Widget<Text>(root, "Buff/Text");
  m_TipsText = Widget<Text>(root, "TipsText");
  m_img = Widget<Image>(root, "FillImg");
  // Clears whatever text the labels were set up with, so nothing shows before the first real
  // value.
  for (Text* t : {m_txt.get(), m_buffTxt.get(), m_TipsText.get()})
    if (t) t->SetText("");
  if (Image* img = m_img.get()) img->SetFillAmount(0);
  OwnCanvasOnTop(gameObject());
}

void HeadUI::Show() { Activate(gameObject(), true); }
void HeadUI::Hide() { Activate(gameObject(), false); }

Vector3 HeadUI::GetPos() {
  // The offset is added in the world, before projection. Without a target the last computed
  // position is returned.
  if (Transform* target = m_target.get()) m_pos = OnScreen(target->position() + m_offest);
  return m_pos;
}

void HeadUI::SetFlowTarget(Transform* target) {
  m_target = target;
  // Jumps straight to the target; otherwise LateUpdate would make the label glide in from its old
  // place.
  if (target) transform()->SetPosition(GetPos());
}

void HeadUI::LateUpdate() {
  if (!m_target) return;
  Transform* self = transform();
  // Covers a share of the remaining gap each frame, so the label eases in. With a share of 0.2, a
  // gap of 100 shrinks to 80, then to 64.
  self->SetPosition(Vector3::Lerp(self->position(), GetPos(), Time::deltaTime() * kFollowRate));
}

void HeadUI::SetHeadNum(int v) {
  if (Text* t = m_txt.get()) t->SetText(std::to_string(v));
}

// The bar is clamped but the text is not: at twice kFullCount the bar stays at 1 while the text
// shows the full number, and a negative count gives an empty bar.
void HeadUI::SetNum(int v) {
  if (Image* img = m_img.get())
    tw::DoFillAmount(img, std::clamp(static_cast<float>(v) / kFullCount, 0.0f, 1.0f), 0.2f).SetEase(tw::Ease::Linear);
  if (Text* t = m_buffTxt.get()) t->SetText(std::to_string(v));
}

void HeadUI::FlyNum(int value) {
  // A zero change returns before the Kill, so a number already in flight carries on.
  if (value == 0) return;
  Text* tip = m_TipsText.get();
  if (!tip) return;
  // The old flight must stop first, or it would keep moving the shared label and its completion
  // would blank the new number.
  m_tweener.Kill();
  tip->SetText("");
  // Puts the label back at its start, since the last flight left it raised.
  if (auto* rt = dynamic_cast<RectTransform*>(tip->transform())) rt->SetAnchoredPosition({150, 0});
  if (value < 0) {
    tip->color = Color::red();
    tip->SetText(std::to_string(value));
  } else {
    tip->color = Color::green();
    // to_string writes a minus sign but no plus, so 5 becomes "+5" here while -5 needs nothing
    // added above.
    tip->SetText("+" + std::to_string(value));
  }
  // The completion holds a Ref and tests it, because the label may be gone by the time the flight
  // ends.
  Ref<Text> label(tip);
  m_tweener = tw::DoLocalMoveY(tip->transform(), 50, 0.4f).OnComplete([label] {
    if (Text* t = label.get()) t->SetText("");
  });
}

// Negative values become 0, so -3 gives 0 and 2.5 stays 2.5; the other two parts of the offset are
// left alone.
void HeadUI::SetOffestZ(float z) { m_offest.z = z <= 0 ? 0 : z; }

// ------------------------------------------------------------ HeadNumUI

void HeadNumUI::Awake() {
  m_txt = Widget<Text>(transform(), "Text");
  OwnCanvasOnTop(gameObject());
}

void HeadNumUI::Show() { Activate(gameObject(), true); }
void HeadNumUI::Hide() { Activate(gameObject(), false); }

// The label hangs under the screen root, not under its target; Update is what ties the two
// together.
void HeadNumUI::FlowTarget(Transform* target) {
  m_target = target;
  if (UIRoot* root = UIRoot::Existing()) transform()->SetParent(root->transform(), true);
}

void HeadNumUI::Update() {
  // Set outright with no easing, unlike HeadUI. Once the target is gone the label stays where it
  // last was.
  if (Transform* target = m_target.get()) transform()->SetPosition(OnScreen(target->position()));
}

void HeadNumUI::SetNum(int v) {
  if (Text* t = m_txt.get()) t->SetText(std::to_string(v));
}
