#pragma once
// --offline: the machine reports no network and every ad load fails, as on
// a phone without a connection.

namespace engine {

void SetOfflineMode();

}  // namespace engine
