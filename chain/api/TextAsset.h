#pragma once
// Reads a record from a JSON text asset; a missing or unreadable asset logs
// an error and gives the record's defaults.

#include <string>

#include "engine/assets/Resources.h"
#include "engine/json/Json.h"
#include "engine/log/Debug.h"

template <class T>
T ReadRecordAsset(const char* path) {
  T record;
  auto text = engine::Resources::LoadText(path);
  std::string error;
  if (!text) {
    engine::Debug::LogError(std::string(path) + " is missing");
  } else if (!engine::TryFromJsonText(*text, record, &error)) {
    engine::Debug::LogError(std::string(path) + " could not be read: " + error);
  }
  return record;
}
