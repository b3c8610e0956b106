// The squad's floating member count.

#include "ui/HeadUI.h"

#include <algorithm>
#include <string>

#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITween.h"
#include "ui/HeadUIPlacement.h"

using namespace engine;
namespace tw = engine::tween;
using head_ui::Activate;
using head_ui::OnScreen;
using head_ui::OwnCanvasOnTop;
using head_ui::Widget;

TOLVAN_REGISTER_COMPONENT(HeadUI)

void HeadUI::Awake() {
  Transform* root = transform();
  m_txt = Widget<Text>(root, "Text");
  m_buffTxt = Widget<Text>(root, "Buff/Text");
  m_TipsText = Widget<Text>(root, "TipsText");
  m_img = Widget<Image>(root, "FillImg");
  for (Text* t : {m_txt.get(), m_buffTxt.get(), m_TipsText.get()})
    if (t) t->SetText("");
  // The bar starts empty and stays so until SetNum is first called.
  if (Image* img = m_img.get()) img->SetFillAmount(0);
  OwnCanvasOnTop(gameObject());
}

void HeadUI::Show() { Activate(gameObject(), true); }
void HeadUI::Hide() { Activate(gameObject(), false); }

Vector3 HeadUI::GetPos() {
  // m_pos keeps the last result, so once the target is gone the caller still gets the place where
  // it was last seen.
  if (Transform* target = m_target.get()) m_pos = OnScreen(target->position() + m_offest);
  return m_pos;
}

void HeadUI::SetFlowTarget(Transform* target) {
  m_target = target;
  // GetPos reads m_target, so the target is stored first. Setting the position here avoids a glide
  // from the old place.
  if (target) transform()->SetPosition(GetPos());
}

void HeadUI::LateUpdate() {
  if (!m_target) return;
  Transform* self = transform();
  // Each frame covers a share of the remaining distance: at 60 frames a second, 12 / 60 = 0.2 of
  // it.
  self->SetPosition(Vector3::Lerp(self->position(), GetPos(), Time::deltaTime() * kFollowRate));
}

void HeadUI::SetHeadNum(int v) {
  if (Text* t = m_txt.get()) t->SetText(std::to_string(v));
}

// The bar is clamped but the label is not: 11 fills 0.2 of the bar, while 80 fills it whole and
// still reads 80.
void HeadUI::SetNum(int v) {
  if (Image* img = m_img.get())
    tw::DoFillAmount(img, std::clamp(static_cast<float>(v) / kFullCount, 0.0f, 1.0f), 0.2f).SetEase(tw::Ease::Linear);
  if (Text* t = m_buffTxt.get()) t->SetText(std::to_string(v));
}

void HeadUI::FlyNum(int value) {
  if (value == 0) return;
  Text* tip = m_TipsText.get();
  if (!tip) return;
  // An earlier rise must stop before the label is reused, or it would go on moving it and blank
  // the new text on completing.
  m_tweener.Kill();
  tip->SetText("");
  if (auto* rt = dynamic_cast<RectTransform*>(tip->transform())) rt->SetAnchoredPosition({150, 0});
  if (value < 0) {
    tip->color = Color::red();
    tip->SetText(std::to_string(value));
  } else {
    tip->color = Color::green();
    tip->SetText("+" + std::to_string(value));
  }
  // The callback holds a Ref rather than the raw pointer, so it can check that the label is still
  // there.
  Ref<Text> label(tip);
  m_tweener = tw::DoLocalMoveY(tip->transform(), 50, 0.4f).OnComplete([label] {
    if (Text* t = label.get()) t->SetText("");
  });
}

// Zero and negative values both give no depth offset.
void HeadUI::SetOffestZ(float z) { m_offest.z = z <= 0 ? 0 : z; }
