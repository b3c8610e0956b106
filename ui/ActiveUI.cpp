/*
 * Shows the icon for an index and closes on either button. Awake looks up only those buttons that
 * are not already set, then adds their listeners. SetData can be called apart from Show, since it
 * does not touch visibility.
 */
#include "ui/ActiveUI.h"

#include "core/VideoAdGate.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(ActiveUI)

void ActiveUI::Awake() {
  if (!LookBtn)
    if (Transform* t = transform()->Find("LookBtn")) LookBtn = t->gameObject()->GetComponent<Button>();
  if (!CancelBtn)
    if (Transform* t = transform()->Find("CancelBtn")) CancelBtn = t->gameObject()->GetComponent<Button>();
  if (Button* look = LookBtn.get())
    look->onClick.AddListener([this] {
      // The video grants nothing: it is a thank-you for the unlock.
      VideoAdGate::Open([](bool) {});
      Hide();
    });
  if (Button* cancel = CancelBtn.get()) cancel->onClick.AddListener([this] { Hide(); });
}

void ActiveUI::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
}

void ActiveUI::Hide() { gameObject()->SetActive(false); }

void ActiveUI::SetData(int index) {
  m_index = index;
  // The index is kept even without an Icon, so shownIndex() still reports the last value given, or
  // -1 before the first call.
  if (SpriteArray* icon = Icon.get()) icon->SetIndex(index);
}
