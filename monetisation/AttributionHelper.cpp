/*
 * Builds the service's configuration from the project settings, starts the service with it, then
 * asks for tracking authorisation and just logs the status that comes back. The config has to be
 * complete before it is handed over.
 */
#include "monetisation/AttributionHelper.h"

#include <string>

#include "core/Project.h"
#include "engine/attribution/Attribution.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(AttributionHelper)

void AttributionHelper::Start() {
  // Duplicates and repeated calls stop here, so one object starts the service at most once.
  if (!IsInstance() || _started) return;
  _started = true;
  AttributionConfig config(Project::Instance().Setting.AttributionAppToken, AttributionEnvironment::Production, true);
  config.logLevel = AttributionLogLevel::Verbose;
  config.sendInBackground = true;
  Attribution::Start(config);
  Attribution::RequestTrackingAuthorization(
      [](int status) { Debug::Log("requestTrackingAuthorization CallBack : " + std::to_string(status)); });
  Debug::Log("AttributionHelper: attribution SDK initialised");
}
