/*
 * Reads the tips at construction; Find scans the list, so the first of equal ids wins.
 */
#include "chain/api/NFTTips.h"

#include "chain/api/TextAsset.h"

NFTTips::NFTTips() { static_cast<NFTTipsFields&>(*this) = ReadRecordAsset<NFTTipsFields>("NFT_Tips"); }

const Tips* NFTTips::Find(std::int32_t id) const {
  for (const auto& t : TipsList)
    if (t.id == id) return &t;
  return nullptr;
}
