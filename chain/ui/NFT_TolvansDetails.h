#pragma once
// The details of one creature: picture, token number, level, efficiency,
// health and stamina with their bars, and buttons to put it in use, restore
// its health, buy stamina, level up (not available yet), gain more
// creatures and step to the previous or next creature of the list.
//
// Labels and bars are lists, so a template can show a value in several
// places; every label of a list gets the same value.

#include <memory>
#include <string>
#include <vector>

#include "protocol/GameRecords.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIInterface.h"

class NFT_TolvansDetails : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_TolvansDetails, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_TolvansDetails";
  using Datas = std::shared_ptr<std::vector<NFTSData>>;
  using Texts = std::vector<engine::Ref<engine::Text>>;
  using Bars = std::vector<engine::Ref<engine::Image>>;
  using Buttons = std::vector<engine::Ref<engine::Button>>;

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<NFT_TolvansImage> Image;
  Texts TokenTexts, LevelTexts, EfficiencyTexts, HealthText, StaminaTexts;
  Bars LevelBars, StaminaBars, HealthBars;
  Buttons UpBtns, HealthBtns, StaminaBtns;
  engine::Ref<engine::Button> UseBtn;
  engine::Ref<engine::Button> GainMoreBtn;
  engine::Ref<engine::Button> LeftBtn;   // OnLeftBtn
  engine::Ref<engine::Button> RightBtn;  // OnRightBtn
  engine::Ref<engine::GameObject> AdvTag;
  TOLVAN_FIELDS(CloseBtn, Image, TokenTexts, LevelTexts, EfficiencyTexts, HealthText, StaminaTexts, LevelBars,
                StaminaBars, HealthBars, UpBtns, HealthBtns, StaminaBtns, UseBtn, GainMoreBtn, LeftBtn, RightBtn,
                AdvTag)

  void Show() override;
  void Hide() override;
  void Close() override;
  void SetDatas(int index, Datas datas, std::string usedid);
  // Shows creature `_curIndex` of the list.
  void RefreshInfo();
  void OnLeftBtn();
  void OnRightBtn();
  void OnUseBtn();
  void OnGainMoreBtn();
  void OnUpBtn();
  void OnHealthBtn();
  void OnStaminaBtn();

  int curIndex() const { return _curIndex; }
  const std::string& usedid() const { return _usedid; }
  bool locked() const { return _lock; }
  const NFTSData* current() const;

  void Awake() override;

 private:
  void Step(int by);

  Datas _datas;
  int _curIndex = 0;
  std::string _usedid;
  bool _lock = false;
};
