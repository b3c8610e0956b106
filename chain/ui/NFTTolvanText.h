#pragma once
// How the creature screens write a creature's numbers.

#include <string>

#include "protocol/GameRecords.h"

namespace nft_ui {

// "3~8" from the first two efficiency values; a single value alone; "—"
// when there is none (or no readable properties).
std::string EfficiencyRange(const TolvansProperties* properties);
// The number, or "—" without readable properties.
std::string HealthValue(const TolvansProperties* properties);
std::string StaminaValue(const TolvansProperties* properties);

// Health left as a fraction of the full health: it runs down by one point a
// day from `healthStart` (or the creation time when that is -1); 1 when
// neither is known, 0 when the full health is 0 or below. Clamped to 0..1.
float HealthFill(const TolvansProperties* properties, std::int64_t createTime, std::int64_t nowMs);
// Stamina left as a fraction of the full stamina; 0 when that is 0 or below.
float StaminaFill(std::int64_t stamina, const TolvansProperties* properties);

}  // namespace nft_ui
