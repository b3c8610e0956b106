#pragma once
// Tip texts, read once on first use from the text asset "NFT_Tips" and kept
// for the run. Missing keys give empty values; a missing or unreadable asset
// gives an empty list and an error line.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/json/Json.h"

struct Tips {
  std::int32_t id = 0;
  std::string titel;  // the title (the key is spelt "titel")
  std::string context;
  TOLVAN_RECORD(Tips, id, titel, context)
};

struct NFTTipsFields {
  std::vector<Tips> TipsList;
  TOLVAN_RECORD(NFTTipsFields, TipsList)
};

class NFTTips : public Singleton<NFTTips>, public NFTTipsFields {
 public:
  NFTTips();
  // The tip with this id, or null.
  const Tips* Find(std::int32_t id) const;
};
