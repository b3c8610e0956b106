#pragma once
// One entry of the creature list: the creature's card, a button to put it
// in use (hidden for the one in use) and a button to its details.

#include <memory>
#include <string>
#include <vector>

#include "protocol/GameRecords.h"
#include "chain/ui/NFT_TolvansCard.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"

class NFT_TolvansItem : public engine::Behaviour {
  TOLVAN_COMPONENT(NFT_TolvansItem, engine::Behaviour)
 public:
  using Datas = std::shared_ptr<std::vector<NFTSData>>;

  engine::Ref<NFT_TolvansCard> Tolvan;
  engine::Ref<engine::Button> UseBtn;
  engine::Ref<engine::Button> DetailsBtn;
  TOLVAN_FIELDS(Tolvan, UseBtn, DetailsBtn)

  void SetData(int index, Datas datas, std::string usedid);
  // Puts this entry's creature in use (one request at a time; the button is
  // locked until the answer).
  void OnUseBtn();
  void OnDetailsBtn();

  const NFTSData* data() const { return _data ? &*_data : nullptr; }
  int curIndex() const { return _curIndex; }
  bool locked() const { return _lock; }

  // Called after a creature was put in use from an entry, so the hub can
  // refresh its energy button (set by the hub panel).
  static std::function<void()>& RefreshHubEnergy();

  void Awake() override;

 private:
  Datas _datas;
  int _curIndex = 0;
  std::string _usedid;
  std::optional<NFTSData> _data;
  bool _lock = false;
};
