// "server:status" and "sys:resourcesUrls": what the client asks before anything else.
#include "backend/Endpoints.h"
#include "protocol/GameRecords.h"

namespace backend::endpoints {

// Status and minimum version come from a single ctx.Status() call; the version field is the
// constant 1.
Json ServerStatus(Context& ctx) {
  auto [status, minVersion] = ctx.Status();
  ServerStatusData d;
  d.status = status;
  d.version = 1;
  d.forceUpdateMinVersion = minVersion;
  return Ok<ServerStatusResult>(std::move(d));
}

// Paths are appended to the request's imageBase, so a base ending in a slash would yield a double
// slash.
Json SysResourcesUrls(Context& ctx) {
  ConfigSysResourcesImages images;
  images.tolvan = ctx.req.imageBase + "/tolvan";
  images.props = ctx.req.imageBase + "/props";
  return Ok<ConfigSysResourcesResult>(ConfigSysResourcesData{images});
}

}  // namespace backend::endpoints
