/*
 * Builds a creature's display texts and parses its two embedded JSON texts on demand, keeping each
 * parsed record in a shared pointer that later calls return.
 */
#include "protocol/GameRecords.h"

namespace {

// A record read from JSON text; null when the text is absent or unreadable.
template <class T>
std::shared_ptr<T> ReadHeld(const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  auto record = std::make_shared<T>();
  if (!engine::TryFromJsonText(*text, *record)) return nullptr;
  return record;
}

}  // namespace

std::string NFTSData::ID() const { return tokenAddress ? *tokenAddress : std::to_string(id); }

std::string NFTSData::IDName() const {
  auto p = TolvansPersonalized();
  // Zero counts as unset at each step: tokenId 0, nftId 0 and id 42 give "#42", while nftId 7
  // gives "#7".
  if (p && p->tokenId != 0) return "#" + std::to_string(p->tokenId);
  if (nftId == 0) return "#" + std::to_string(id);
  return "#" + std::to_string(nftId);
}

std::string NFTSData::QualityName() const {
  static const char* names[] = {"free", "common", "uncommon", "rare", "epic", "legend", "mythology"};
  // The bound must match the length of names; the default quality of -1 falls through to "?".
  if (quality >= 0 && quality < 7) return names[quality];
  return "?";
}

std::shared_ptr<::TolvansProperties> NFTSData::TolvansProperties() const {
  // Once a record is held, assigning new text to properties no longer changes the result.
  if (!propertiesHeld_) propertiesHeld_ = ReadHeld<::TolvansProperties>(properties);
  return propertiesHeld_;
}

std::shared_ptr<::TolvansPersonalized> NFTSData::TolvansPersonalized() const {
  if (!personalizedHeld_) personalizedHeld_ = ReadHeld<::TolvansPersonalized>(personalized);
  return personalizedHeld_;
}

void NFTSData::SetTolvansPersonalized(std::shared_ptr<::TolvansPersonalized> value) {
  personalizedHeld_ = std::move(value);
  // Later edits to the held record reach the text only through another call here.
  if (personalizedHeld_)
    personalized = engine::ToJsonText(*personalizedHeld_);
  else
    personalized.reset();
}
