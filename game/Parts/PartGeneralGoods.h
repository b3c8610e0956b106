#pragma once
// A general goods pickup: it holds its kind and value; touching it changes
// nothing.

#include "game/Parts/PartBase.h"

class PartGeneralGoods : public PartBase {
  TOLVAN_COMPONENT(PartGeneralGoods, PartBase)
 public:
  GeneralGoodsEnum GeneralGoods = GeneralGoodsEnum::Other;
  int Value = 1;
  TOLVAN_FIELDS(GeneralGoods, Value)

  void SetData(const PartConfigBase& config) override;
  void TriggerEnter(engine::Collider& /*other*/) override {}
};
