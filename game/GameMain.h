#pragma once
// The game flow controller. It owns the message bus: track parts, the squad
// and the screens send messages here, and GameMain is the only listener.

#include "core/EventCore.h"
#include "core/EventMsg.h"
#include "core/MonoSingleton.h"

class GameMain : public MonoSingleton<GameMain> {
  TOLVAN_COMPONENT(GameMain, MonoSingleton<GameMain>)
 public:
  using MessageHandler = EventCore<EventMsgArgs>::HandlerRef;

  // Scene setting: show the medium-rectangle ad between levels.
  bool Ad = true;
  TOLVAN_FIELDS(Ad)

  static MessageHandler MakeHandler(std::function<void(EventMsgArgs*)> fn) {
    return EventCore<EventMsgArgs>::MakeHandler(std::move(fn));
  }
  bool RegisterMessage(EventMsgID msgID, const MessageHandler& handler) {
    return m_EventCore.Register(static_cast<int>(msgID), handler);
  }
  bool UnregisterMessage(EventMsgID msgID, const MessageHandler& handler) {
    return m_EventCore.Unregister(static_cast<int>(msgID), handler);
  }
  void SendMessage(EventMsgID msgID) { m_EventCore.Fire(static_cast<int>(msgID)); }
  void SendMessage(EventMsgArgs* args) { m_EventCore.Fire(args); }

  EventCore<EventMsgArgs>& eventCore() { return m_EventCore; }

 private:
  EventCore<EventMsgArgs> m_EventCore;
};
