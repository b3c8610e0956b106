/*
 * Builds each event line in memory and appends it in one go, opening the file afresh on each call,
 * so no stream is kept between events.
 */
#include "engine/analytics/JsonLines.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/log/Debug.h"

namespace engine {

std::string UtcTimestamp() {
  // The seconds and the milliseconds both come from this one reading; two readings could straddle
  // a second and pair parts that do not belong together.
  auto now = std::chrono::system_clock::now();
  long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

// Bytes that are not valid UTF-8 are replaced in the output instead of making dump throw.
bool AppendJsonLine(const std::filesystem::path& file, const Json& fields) {
  Json line = Json::object();
  line["time"] = UtcTimestamp();
  // Fields that are not an object are left out, and the line then holds the time alone.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // One write per line, so a reader never sees half an event.
  std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    Debug::LogError("cannot write event file " + file.string());
    return false;
  }
  return true;
}

}  // namespace engine
