/*
 * A click on the cancel button sends a museum message filled with false through GameMain and then
 * deactivates this screen's own object.
 */
#include "ui/MuseumUI.h"

#include "core/EventMsg.h"
#include "core/ReferencePool.h"
#include "engine/object/ComponentRegistry.h"
#include "game/GameMain.h"

TOLVAN_REGISTER_COMPONENT(MuseumUI)

void MuseumUI::Awake() {
  if (engine::Button* cancel = CancelBtn.get())
    cancel->onClick.AddListener([this] {
      GameMain::Instance()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Museum>()->Fill(false));
      Hide();
    });
}
