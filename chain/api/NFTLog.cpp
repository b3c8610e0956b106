/*
 * Passes each event name on to analytics as a design event.
 */
#include "chain/api/NFTLog.h"

#include "engine/analytics/Analytics.h"

void NFTLog::Log(std::string_view str) { engine::Analytics::DesignEvent(std::string(str)); }
