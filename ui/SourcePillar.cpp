/*
 * Shows one skin as either its unlocked or its locked picture and passes clicks to the callback
 * given to SetData. SetData stores the skin before it calls Select, because Select reads the
 * stored Active flag to choose the picture.
 */
#include "ui/SourcePillar.h"

#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(SourcePillar)

void SourcePillar::Awake() {
  if (!Btn) Btn = GetComponent<Button>();
  if (Button* btn = Btn.get())
    btn->onClick.AddListener([this] {
      // A click before SetData has supplied a callback does nothing.
      if (m_selectCall) m_selectCall(this);
    });
}

void SourcePillar::SetData(const SkinData& data, std::function<void(SourcePillar*)> selectCall) {
  m_data = data;
  m_selectCall = std::move(selectCall);
  // IDs start at 1 and sprites at 0, so skin 3 shows sprite 2 on both pictures.
  if (SpriteArray* icon = Icon.get()) icon->SetIndex(data.ID - 1);
  if (SpriteArray* lock = Lock.get()) lock->SetIndex(data.ID - 1);
  Select(false);
}

void SourcePillar::Select(bool bo) {
  if (SpriteArray* icon = Icon.get()) icon->gameObject()->SetActive(m_data.Active);
  if (SpriteArray* lock = Lock.get()) lock->gameObject()->SetActive(!m_data.Active);
  if (GameObject* frame = SelectGo.get()) frame->SetActive(bo);
}
