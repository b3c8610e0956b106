/*
 * Counts down each self-returning effect and recycles it, while OnEnable and OnDisable keep a
 * static list of the enabled ones. Each effect stores its own index in that list, which lets it
 * leave without a search.
 */
#include "units/EffectParam.h"

#include <vector>

#include "core/Pool.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(EffectParam)

void EffectParam::Update() {
  if (!AutoDestroy) return;
  m_tempTime += Time::deltaTime();
  if (Duration <= m_tempTime) Remove();
}

namespace {
// The enabled effects, so a level teardown finds them without walking the level.
std::vector<EffectParam*>& Playing() {
  static std::vector<EffectParam*> playing;
  return playing;
}
}  // namespace

void EffectParam::OnEnable() {
  m_playingSlot = static_cast<int>(Playing().size());
  Playing().push_back(this);
}

// Fills the gap with the last entry: removing A from A, B, C moves C to index 0 and updates its
// stored slot. The slot check makes a call for an unlisted effect harmless.
void EffectParam::OnDisable() {
  auto& playing = Playing();
  if (m_playingSlot < 0 || m_playingSlot >= static_cast<int>(playing.size()) || playing[m_playingSlot] != this) return;
  playing[m_playingSlot] = playing.back();
  playing[m_playingSlot]->m_playingSlot = m_playingSlot;
  playing.pop_back();
  m_playingSlot = -1;
}

void EffectParam::RemovePlayingUnder(const Transform* root) {
  if (!root) return;
  // Removing one changes the list, so pick them out first.
  static std::vector<Ref<EffectParam>> picked;
  picked.clear();
  for (EffectParam* fx : Playing())
    if (fx->AutoDestroy && fx->transform()->IsChildOf(root)) picked.emplace_back(fx);
  // The references are tested again because an earlier removal may have destroyed a later entry.
  for (auto& fx : picked)
    if (fx) fx->Remove();
  picked.clear();
}

void EffectParam::Remove() {
  // The object is reused, so its next run must start counting from 0.
  m_tempTime = 0;
  gameObject()->SetActive(false);
  Pool::Instance()->Recycle(gameObject());
}
