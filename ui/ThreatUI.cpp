/*
 * Builds the strip of challenge entries from the table on the first Show and keeps it for later
 * ones. Selection comes from a click on an entry or from the strip settling on one, and both end
 * in SelectItemCall, which centres the entry and refreshes the buttons through UpdateState. An
 * entry is unlocked when the saved Threats list holds a record with its ID. UpdateItem adds
 * records for levels reached and VideoUnlock adds one after a watched video; both save the user
 * data.
 */
#include "ui/ThreatUI.h"

#include <string>

#include "core/EventMsg.h"
#include "core/ReferencePool.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "core/VideoAdGate.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/GameMain.h"
#include "ui/ScrollRectCenter.h"
#include "units/PostEffectGray.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(ThreatUI)

void ThreatUI::Awake() {
  if (Button* close = CloseBtn.get()) close->onClick.AddListener([this] { Hide(); });
  if (Button* play = Btn1.get()) play->onClick.AddListener([this] { Play(); });
  if (Button* video = Btn2.get()) video->onClick.AddListener([this] { VideoUnlock(); });
}

void ThreatUI::Show() {
  gameObject()->SetActive(true);
  bool first = m_levelLst.empty();
  if (first && sourceLevelUnlock && gridLayoutGroup) {
    int index = 0;
    for (const SpecialLevelTable& row : TableDataMgr::Instance()->GetValues<SpecialLevelTable>()) {
      SourceLevelUnlock* entry = Instantiate(sourceLevelUnlock.get(), gridLayoutGroup->transform());
      if (!entry) continue;
      entry->gameObject()->SetActive(true);
      // The index advances only for entries really created, so it matches the entry's position in
      // m_levelLst, which OnCentred relies on.
      entry->SetData(row, index++, [this](SourceLevelUnlock* item) { SelectItemCall(item); });
      m_levelLst.emplace_back(entry);
    }
    // The template sits out once its copies exist; each copy was activated on its own above.
    sourceLevelUnlock->gameObject()->SetActive(false);
  }
  if (!m_scrollRectCenter && ScrollRect) {
    if (ScrollRectCenter* center = ScrollRect->GetComponent<ScrollRectCenter>()) {
      // The centring stops come from the children's laid-out sizes, so the
      // strip is laid out with its new entries first.
      if (auto* content = dynamic_cast<RectTransform*>(gridLayoutGroup ? gridLayoutGroup->transform() : nullptr))
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
      center->Init();
      center->DragChangeIndexCall([this](int index) { OnCentred(index); });
      m_scrollRectCenter = center;
    }
  }
  if (m_levelLst.empty()) return;
  // Runs before the selection, because UpdateState reads the unlock flags of the entries.
  UpdateItem();
  SourceLevelUnlock* again = m_curSelectItem.get();
  if (again) {
    again->Select(false);
    // SelectItemCall ignores the item already selected. Clearing it first makes a reopened screen
    // centre its last entry again and refresh the buttons.
    m_curSelectItem = nullptr;
  }
  SelectItemCall(again ? again : m_levelLst.front().get());
}

void ThreatUI::OnCentred(int index) {
  // A centring that ended on no entry (an empty strip) changes nothing.
  if (index < 0 || index >= static_cast<int>(m_levelLst.size())) return;
  SourceLevelUnlock* entry = m_levelLst[static_cast<size_t>(index)].get();
  if (!entry) return;
  // An entry that is already selected is left alone, so the centring started by SelectItemCall
  // does not select it again.
  if (!m_curSelectItem || m_curSelectItem->Index != index) SelectItemCall(entry);
}

bool ThreatUI::isUnlock(int id) { return Record(id) != nullptr; }

// The result points into the saved Threats list and is null for a locked level. Look it up again
// after adding a record instead of keeping it, since the list may move its elements.
const ThreatData* ThreatUI::Record(int id) {
  for (const ThreatData& t : User::Instance()->Data().Threats)
    if (t.ID == id) return &t;
  return nullptr;
}

void ThreatUI::UpdateItem() {
  GameData& data = User::Instance()->Data();
  // The first entry has no predecessor and counts as following an unlocked one. With entries 1 and
  // 2 unlocked and 3 and 4 locked, entry 3 is passed true and entry 4 false.
  bool previous = true;
  bool appended = false;
  for (auto& ref : m_levelLst) {
    SourceLevelUnlock* entry = ref.get();
    if (!entry) continue;
    const SpecialLevelTable& row = entry->data();
    bool unlocked = isUnlock(row.ID);
    // The level must be past the requirement: RequireLevel 10 unlocks at level 11, not at 10.
    if (!unlocked && data.level > row.RequireLevel) {
      data.Threats.emplace_back(row.ID, row.LevelID, false);
      unlocked = true;
      appended = true;
    }
    const ThreatData* record = Record(row.ID);
    entry->UpdateView(unlocked, previous, record && record->FirstReward);
    previous = unlocked;
  }
  // One save covers all the records added in the loop, and nothing is written when none were.
  if (appended) User::Instance()->save();
}

void ThreatUI::SelectItemCall(SourceLevelUnlock* item) {
  if (!item || item == m_curSelectItem.get()) return;
  if (SourceLevelUnlock* previous = m_curSelectItem.get()) previous->Select(false);
  if (ScrollRectCenter* center = m_scrollRectCenter.get()) center->ByIndexChildCenter(item->Index);
  item->Select(true);
  // Must be set before UpdateState, which works on m_curSelectItem rather than on a parameter.
  m_curSelectItem = item;
  UpdateState(Record(item->data().ID));
}

// A null record is valid and means that no first bonus has been paid, so the table's amount is
// shown.
void ThreatUI::UpdateState(const ThreatData* data) {
  SourceLevelUnlock* item = m_curSelectItem.get();
  if (!item) return;
  Debug::Log(std::to_string(item->data().ID) + "  " + (item->IsUnlock ? "True" : "False"));
  if (item->IsUnlock) {
    if (Button* play = Btn1.get()) play->gameObject()->SetActive(true);
    if (Button* video = Btn2.get()) video->gameObject()->SetActive(false);
  } else {
    if (Button* video = Btn2.get()) {
      // A locked entry that cannot be unlocked yet keeps its video button visible, but greyed and
      // unresponsive.
      video->SetInteractable(item->IsActive);
      video->gameObject()->SetActive(true);
    }
    if (PostEffectGray* gray = Btn2EffectGray.get()) gray->Gray(!item->IsActive);
    if (Button* play = Btn1.get()) play->gameObject()->SetActive(false);
  }
  if (Text* reward = RewardTxt.get())
    reward->SetText(std::to_string(data && data->FirstReward ? kRepeatReward : item->data().FirstReward));
}

void ThreatUI::Play() {
  SourceLevelUnlock* item = m_curSelectItem.get();
  // Repeats the unlock check, so Play does not rely on the button being hidden for a locked entry.
  if (!item || !item->IsUnlock) return;
  GameMain::Instance()->SendMessage(
      ReferencePool::Acquire<EventMsgArgs_EnterGame>()->Fill(false, item->data().LevelID));
  Hide();
}

void ThreatUI::VideoUnlock() {
  SourceLevelUnlock* item = m_curSelectItem.get();
  if (!item) return;
  Debug::Log("看视频");
  Ref<ThreatUI> self(this);
  // The entry is fixed when the video starts, so the unlock goes to that one even if the selection
  // changes meanwhile.
  Ref<SourceLevelUnlock> chosen(item);
  VideoAdGate::Open([self, chosen](bool watched) {
    ThreatUI* screen = self.get();
    SourceLevelUnlock* entry = chosen.get();
    // The unlock is checked again after the video, so a level that gained a record in the meantime
    // does not get a second one.
    if (!watched || !screen || !entry || isUnlock(entry->data().ID)) return;
    const SpecialLevelTable& row = entry->data();
    User::Instance()->Data().Threats.emplace_back(row.ID, row.LevelID, false);
    // Stored at once: a video the player watched is not lost if the game
    // ends before the next level load.
    User::Instance()->save();
    // Refreshes the whole strip, since this unlock also changes what the next entry is told about
    // its predecessor.
    screen->UpdateItem();
    screen->UpdateState(Record(row.ID));
  });
}
