#pragma once
// Event files of the measurement services: one JSON object a line, each
// starting with its "time" (UTC, ISO 8601 with milliseconds).

#include <filesystem>
#include <string>

#include "engine/json/Json.h"

namespace engine {

std::string UtcTimestamp();
// Appends {"time": now, ...fields} as one line. False (with an error line)
// when the file cannot be written.
bool AppendJsonLine(const std::filesystem::path& file, const Json& fields);

}  // namespace engine
