#include "monetisation/NetworkHelper.h"

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "monetisation/Utility.h"
#include "ui/NoNetWarningUI.h"
#include "ui/UIRoot.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NetworkHelper)

namespace {
constexpr const char* kWarningPath = "UtilityUI/NoNetWarningUI";
}

void NetworkHelper::Update() {
  m_time += Time::deltaTime();
  if (m_time > m_timeGap) {
    SetState(Utility::CheckIsNetWork());
    m_time = 0;
  }
}

void NetworkHelper::SetState(bool value) {
  m_state = value;
  if (value) {
    if (!m_uiShow) return;
    if (m_ui) m_ui->Hide();
    m_uiShow = false;
    OnStateChange.Invoke(true);
    return;
  }
  if (m_uiShow) return;
  // Loaded on first need and kept (hidden) for the next loss; a copy that
  // someone destroyed meanwhile is loaded again. A warning already under the
  // screen root (the main screen shows one for a start without network) is
  // the one used, so the player never sees two.
  if (!m_ui) m_ui = UIRoot::Instance()->FindUI<NoNetWarningUI>();
  if (!m_ui) m_ui = UIRoot::Instance()->LoadUI<NoNetWarningUI>(kWarningPath);
  if (m_ui) m_ui->Show();
  else Debug::LogError(std::string("no-network warning screen missing: ") + kWarningPath);
  m_uiShow = true;
  OnStateChange.Invoke(false);
}
