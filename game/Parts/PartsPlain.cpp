// The parts whose behaviour is small: road, step, general goods, area,
// skin pickup and video gate.

#include "core/SoundExtension.h"
#include "core/VideoAdGate.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "game/GameLevelMgr.h"
#include "game/Parts/PartArea.h"
#include "game/Parts/PartGeneralGoods.h"
#include "game/Parts/PartRoad.h"
#include "game/Parts/PartSkin.h"
#include "game/Parts/PartStep.h"
#include "game/Parts/PartVideo.h"
#include "units/Player.h"
#include "units/Vibrator.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(PartRoad)
TOLVAN_REGISTER_COMPONENT(PartStep)
TOLVAN_REGISTER_COMPONENT(PartGeneralGoods)
TOLVAN_REGISTER_COMPONENT(PartArea)
TOLVAN_REGISTER_COMPONENT(PartSkin)
TOLVAN_REGISTER_COMPONENT(PartVideo)

void PartGeneralGoods::SetData(const PartConfigBase& config) {
  if (auto* record = dynamic_cast<const PartGeneralGoodsConfig*>(&config)) {
    GeneralGoods = record->GeneralGoods;
    Value = record->Value;
  }
}

void PartArea::Init() {
  SetLayer(layerEnum);
  m_box = GetComponent<BoxCollider>();
}

void PartSkin::TriggerEnter(Collider& /*other*/) {
  if (::Player* player = Player()) player->ChangeSkin(kSkinID);
  if (GameLevelMgr* mgr = GameLevelMgr::Existing()) mgr->ChangeSceneSkin(kSkinID, false);
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  Hide();
}

void PartVideo::TriggerEnter(Collider& /*other*/) {
  ::Player* player = Player();
  UnitData* data = player ? player->Data() : nullptr;
  if (!data || data->BeforeGetBuff) return;
  data->BeforeGetBuff = true;
  data->IsPause = true;
  Ref<PartVideo> self(this);
  Ref<::Player> squad(player);
  VideoAdGate::Open([self, squad](bool /*earned*/) {
    // The squad runs on whatever the outcome: a refused or failed video
    // must not leave it standing.
    if (::Player* p = squad.get())
      if (UnitData* d = p->Data()) d->IsPause = false;
    Debug::Log(" 移动过程中观看视频结束 ");
    if (PartVideo* part = self.get()) part->Hide();
  });
}
