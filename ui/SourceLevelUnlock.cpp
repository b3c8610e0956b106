/*
 * Fills one list entry and passes its taps on. SetData comes first: it stores the record and the
 * callback and clears the selection frame. UpdateView then sets the locked or unlocked look and
 * reads the required level from that record. Parts the entry does not have are skipped.
 */
#include "ui/SourceLevelUnlock.h"

#include <string>

#include "engine/object/ComponentRegistry.h"
#include "units/PostEffectGray.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(SourceLevelUnlock)

void SourceLevelUnlock::Awake() {
  if (!Btn) Btn = GetComponent<Button>();
  if (Button* btn = Btn.get())
    btn->onClick.AddListener([this] {
      // The callback is read at the time of the tap, so a later SetData can replace it without
      // adding another listener.
      if (m_selectCall) m_selectCall(this);
    });
}

void SourceLevelUnlock::SetData(const SpecialLevelTable& data, int index,
                                std::function<void(SourceLevelUnlock*)> selectCall) {
  m_data = data;
  Index = index;
  m_selectCall = std::move(selectCall);
  if (SpriteArray* icon = Icon.get()) icon->SetIndex(index);
  // The entry's caption, when its template has one: its place in the list.
  if (Transform* name = transform()->Find("Card/Name"))
    if (Text* t = name->gameObject()->GetComponent<Text>()) t->SetText("CHALLENGE " + std::to_string(index + 1));
  if (GameObject* frame = SelectGo.get()) frame->SetActive(false);
}

void SourceLevelUnlock::Select(bool bo) {
  if (GameObject* frame = SelectGo.get()) frame->SetActive(bo);
}

void SourceLevelUnlock::UpdateView(bool unlock, bool active, bool firstRewardPaid) {
  IsUnlock = unlock;
  IsActive = active;
  if (PostEffectGray* gray = IconEffectGray.get()) gray->Gray(!unlock);
  if (unlock) {
    // Emptied because the entry may still carry the level text from an earlier locked state.
    if (Text* t = Txt.get()) t->SetText("");
    if (GameObject* pass = Pass.get()) pass->SetActive(firstRewardPaid);
  } else {
    if (Text* t = Txt.get()) t->SetText("LEVEL " + std::to_string(m_data.RequireLevel) + " UNLOCK");
    if (GameObject* pass = Pass.get()) pass->SetActive(false);
  }
}
