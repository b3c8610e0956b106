#pragma once
// Watches the network: polls reachability every m_timeGap seconds, shows the
// no-network warning while there is none, and tells its listeners of each
// change (true: reachable again, false: lost). The first poll on a connected
// device raises nothing.

#include "core/MonoSingleton.h"
#include "engine/ads/SdkEvent.h"

class NoNetWarningUI;

class NetworkHelper : public MonoSingleton<NetworkHelper> {
  TOLVAN_COMPONENT(NetworkHelper, MonoSingleton<NetworkHelper>)
 public:
  // Listeners add and remove themselves by id.
  engine::SdkEvent<bool> OnStateChange;
  float m_timeGap = 0.2f;

  bool State() const { return m_state; }
  // Stores the value and runs the change handling; the poll is its only writer.
  void SetState(bool value);
  bool WarningShown() const { return m_uiShow; }

  void Update() override;

 private:
  float m_time = 0;
  bool m_state = false;
  engine::Ref<NoNetWarningUI> m_ui;
  bool m_uiShow = false;
};
