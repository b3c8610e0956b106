// An end model's floating cost.

#include "ui/HeadNumUI.h"

#include <string>

#include "engine/object/ComponentRegistry.h"
#include "ui/HeadUIPlacement.h"
#include "ui/UIRoot.h"

using namespace engine;
using head_ui::Activate;
using head_ui::OnScreen;
using head_ui::OwnCanvasOnTop;
using head_ui::Widget;

TOLVAN_REGISTER_COMPONENT(HeadNumUI)

void HeadNumUI::Awake() {
  m_txt = Widget<Text>(transform(), "Text");
  OwnCanvasOnTop(gameObject());
}

void HeadNumUI::Show() { Activate(gameObject(), true); }
void HeadNumUI::Hide() { Activate(gameObject(), false); }

void HeadNumUI::FlowTarget(Transform* target) {
  // Only a reference to the target is stored; the label's parent becomes the screen root if one
  // exists.
  m_target = target;
  if (UIRoot* root = UIRoot::Existing()) transform()->SetParent(root->transform(), true);
}

void HeadNumUI::Update() {
  // Projects the target's position afresh on each update, so the label follows both target and
  // camera movement. Without a target it keeps its last position.
  if (Transform* target = m_target.get()) transform()->SetPosition(OnScreen(target->position()));
}

void HeadNumUI::SetNum(int v) {
  // Does nothing when Awake found no text.
  if (Text* t = m_txt.get()) t->SetText(std::to_string(v));
}
