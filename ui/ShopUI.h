#pragma once
// The skin shop: one pillar per skin record, a buy button (a random locked
// skin for 1000 diamonds) and a video button (a random locked skin for a
// watched video). While it is open the main camera turns to the squad and
// the overlay camera closes in (field of view 25); closing turns both back
// to the pose they had before the shop opened.

#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui/SourcePillar.h"
#include "ui/UIInterface.h"

#include "units/PostEffectGray.h"

class ShopUI : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(ShopUI, engine::Behaviour)
 public:
  static constexpr float kCameraTurn = 0.5f;
  static constexpr float kShopFieldOfView = 25;
  // The main camera's angles while the shop is open. From the level's start
  // pose (0, 12, -14) this pitch frames the squad above the shop's bottom
  // panel, in the open band below the top bar; a shallower pitch leaves the
  // squad hidden behind the panel.
  static engine::Vector3 ShopCameraEuler() { return {50, -13.14f, 0}; }

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> Btn1;  // buy with diamonds
  engine::Ref<engine::Button> Btn2;  // unlock by video
  engine::Ref<SourcePillar> sourcePillar;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  engine::Ref<engine::ScrollRect> ScrollRect;
  TOLVAN_FIELDS(CloseBtn, Btn1, Btn2, sourcePillar, gridLayoutGroup, ScrollRect)

  int m_costMoney = 1000;

  void Awake() override;

  void Show() override;
  void Hide() override;
  void Close() override {}

  // Selects the pillar of skin id; a new choice is saved and the squad is
  // rebuilt in it.
  void ChangeSkin(int id);
  // A locked skin record chosen uniformly at random, or null when every
  // skin is unlocked. The caller unlocks it.
  SkinData* RandomUnlock();
  // With every skin unlocked both unlock buttons stop responding.
  void UpdateBtnState();
  // A tap on a pillar: only an unlocked skin can be chosen.
  void SelectItemCall(SourcePillar* pillar);

  // The buy button's work: the price for a random locked skin.
  void Buy();
  // The video button's work.
  void VideoUnlock();

  const std::vector<engine::Ref<SourcePillar>>& pillars() const { return m_sourcePillarLst; }
  SourcePillar* currentPillar() const { return m_curSelectPillar.get(); }
  // True from a showing until the closing turn has finished.
  bool poseRemembered() const { return m_poseKept; }
  engine::Vector3 rememberedEuler() const { return m_oldRotate; }
  float rememberedFieldOfView() const { return m_oldFieldOfView; }

 private:
  void RefreshPillars();
  void Unlocked(SkinData& skin);
  void KillCameraTweens();

  std::vector<engine::Ref<SourcePillar>> m_sourcePillarLst;
  engine::Ref<SourcePillar> m_curSelectPillar;
  engine::Ref<PostEffectGray> m_PostEffectGray;
  engine::Ref<engine::GameObject> m_down;
  engine::Vector3 m_oldRotate{};
  float m_oldFieldOfView = 60;
  bool m_poseKept = false;
  engine::tween::Tween m_rotateTween;
  engine::tween::Tween m_fieldTween;
};
