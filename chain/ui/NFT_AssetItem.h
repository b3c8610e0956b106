#pragma once
// One row of the balance screen's lists: the asset's icon ("ICON/<asset>"),
// name, dollar value and amount.

#include "protocol/WalletRecords.h"
#include "protocol/WithdrawRecords.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class NFT_AssetItem : public engine::Behaviour {
  TOLVAN_COMPONENT(NFT_AssetItem, engine::Behaviour)
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> NameText;
  engine::Ref<engine::Text> toUsdText;
  engine::Ref<engine::Text> FreeText;
  TOLVAN_FIELDS(Icon, NameText, toUsdText, FreeText)

  // A spending-account row: the free amount; QVT is valued at 10000 QVT a
  // dollar (eight decimals), USDC at its balance, others at the back end's
  // value. The value is written back into `d.toUsd`.
  void SetData(WithdrawAssetsBalanceData& d);
  // A wallet row: the balance; USDC is valued at its balance (written back
  // into `d.toUsd`), others at the back end's value.
  void SetData(WalletBlanceData& d);

 private:
  void Fill(const std::string& asset, const std::string& amount, const std::string& usd);
};
