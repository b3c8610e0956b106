/*
 * Turns a creature's property record into label text and bar fractions, giving a fallback where
 * the record or its values are missing.
 */
#include "chain/ui/NFTTolvanText.h"

#include <algorithm>

namespace nft_ui {

namespace {
const char* const kNone = "\xE2\x80\x94";  // an em dash
constexpr double kDayMs = 24.0 * 60 * 60 * 1000;
}  // namespace

std::string EfficiencyRange(const TolvansProperties* p) {
  if (!p || !p->efficiency || p->efficiency->empty()) return kNone;
  const auto& e = *p->efficiency;
  if (e.size() == 1) return std::to_string(e[0]);
  return std::to_string(e[0]) + "~" + std::to_string(e[1]);
}

std::string HealthValue(const TolvansProperties* p) { return p ? std::to_string(p->health) : kNone; }
std::string StaminaValue(const TolvansProperties* p) { return p ? std::to_string(p->stamina) : kNone; }

float HealthFill(const TolvansProperties* p, std::int64_t createTime, std::int64_t nowMs) {
  // A null record also falls back to the creation time, so it gives 1 only when that is -1 too,
  // and 0 otherwise.
  std::int64_t start = p ? p->healthStart : -1;
  if (start == -1) start = createTime;
  if (start == -1) return 1;
  if (!p || p->health <= 0) return 0;
  double days = static_cast<double>(nowMs - start) / kDayMs;
  float left = static_cast<float>(static_cast<double>(p->health) - days);
  // Health 30 with a start 12 days ago leaves 18, a fill of 0.6; a start later than now would
  // exceed 1.
  return std::clamp(left / static_cast<float>(p->health), 0.0f, 1.0f);
}

float StaminaFill(std::int64_t stamina, const TolvansProperties* p) {
  if (!p || p->stamina <= 0) return 0;
  return std::clamp(static_cast<float>(stamina) / static_cast<float>(p->stamina), 0.0f, 1.0f);
}

}  // namespace nft_ui
