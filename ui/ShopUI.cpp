/*
 * Runs the skin shop and the camera turn that goes with it. Show creates the pillars when there
 * are none yet, refills them from the save data, marks the chosen one and starts the turn; Hide
 * turns back and deactivates the object once that ends. Buy and VideoUnlock both draw a skin with
 * RandomUnlock and finish in Unlocked, which refills the pillars, selects the new skin and updates
 * the buttons. The remembered camera pose links Show and Hide and must survive until a closing
 * turn is complete.
 */
#include "ui/ShopUI.h"

#include <string>

#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "core/ReferencePool.h"
#include "core/VideoAdGate.h"
#include "units/CameraFlow.h"
#include "units/PostEffectGray.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(ShopUI)

namespace {

// The main camera and its overlay camera "Other": the follower's pair when
// the squad has set one up, else the scene's main camera and its child.
struct CameraPair {
  Camera* main = nullptr;
  Camera* other = nullptr;
};

CameraPair Cameras() {
  CameraPair pair;
  pair.main = Camera::main();
  if (!pair.main) return pair;
  if (CameraFlow* flow = pair.main->GetComponent<CameraFlow>()) {
    if (flow->Camera()) pair.main = flow->Camera();
    pair.other = flow->OtherCamera();
  }
  // Searched under the camera chosen above, which may be the follower's rather than
  // Camera::main().
  if (!pair.other)
    if (Transform* child = pair.main->transform()->Find("Other")) pair.other = child->gameObject()->GetComponent<Camera>();
  return pair;
}

}  // namespace

void ShopUI::Awake() {
  if (Button* buy = Btn1.get()) {
    if (Transform* label = buy->transform()->Find("Text"))
      if (Text* t = label->gameObject()->GetComponent<Text>()) t->SetText(std::to_string(m_costMoney));
    buy->onClick.AddListener([this] { Buy(); });
  }
  if (Button* video = Btn2.get()) video->onClick.AddListener([this] { VideoUnlock(); });
  if (Button* close = CloseBtn.get()) close->onClick.AddListener([this] { Hide(); });
  if (Transform* down = transform()->Find("Down")) m_down = down->gameObject();
}

void ShopUI::Show() {
  // Fetched ahead of UpdateBtnState below, which greys the buy button through it.
  if (!m_PostEffectGray && Btn1) m_PostEffectGray = Btn1->GetComponent<PostEffectGray>();
  GameData& data = User::Instance()->Data();
  if (m_sourcePillarLst.empty() && sourcePillar && gridLayoutGroup) {
    for (size_t i = 0; i < data.Skins.size(); ++i)
      if (SourcePillar* copy = Instantiate(sourcePillar.get(), gridLayoutGroup->transform()))
        m_sourcePillarLst.emplace_back(copy);
  }
  // The pillars need their records first, because ChangeSkin finds a pillar by the ID in its data.
  // The ID passed is the one already chosen, so the call only marks its pillar and neither saves
  // nor changes the squad.
  RefreshPillars();
  ChangeSkin(data.SkinSelectID);
  if (sourcePillar) sourcePillar->gameObject()->SetActive(false);
  // Hide switches this panel off for the closing turn, so a showing that interrupts the turn has
  // to switch it on again.
  if (GameObject* down = m_down.get()) down->SetActive(true);
  gameObject()->SetActive(true);
  UpdateBtnState();

  // A showing while the shop is still turning back (or already open) keeps
  // the pose from before the first opening: remembering the camera in the
  // middle of a turn would make the shop close to that half-way pose.
  KillCameraTweens();
  CameraPair cams = Cameras();
  if (!m_poseKept) {
    if (cams.main) m_oldRotate = cams.main->transform()->eulerAngles();
    if (cams.other) m_oldFieldOfView = cams.other->fieldOfView;
    // Without a main camera no pose counts as remembered: the next showing tries again, and Hide
    // closes at once without a turn.
    m_poseKept = cams.main != nullptr;
  }
  if (cams.main) m_rotateTween = tw::DoRotate(cams.main->transform(), ShopCameraEuler(), kCameraTurn);
  if (cams.other) m_fieldTween = tw::DoFieldOfView(cams.other, kShopFieldOfView, kCameraTurn);
}

void ShopUI::Hide() {
  KillCameraTweens();
  CameraPair cams = Cameras();
  if (!m_poseKept || !cams.main) {
    m_poseKept = false;
    gameObject()->SetActive(false);
    return;
  }
  if (GameObject* down = m_down.get()) down->SetActive(false);
  // The closing turn may outlast the shop, so the callback holds a Ref and checks it before
  // touching a member.
  Ref<ShopUI> self(this);
  auto finish = [self] {
    ShopUI* shop = self.get();
    if (!shop) return;
    shop->m_poseKept = false;
    if (GameObject* down = shop->m_down.get()) down->SetActive(true);
    shop->gameObject()->SetActive(false);
  };
  m_rotateTween = tw::DoRotate(cams.main->transform(), m_oldRotate, kCameraTurn);
  // Both turns last kCameraTurn, so either can carry the closing work; only one gets it, so that
  // it is not run twice.
  if (cams.other) {
    m_fieldTween = tw::DoFieldOfView(cams.other, m_oldFieldOfView, kCameraTurn).OnComplete(finish);
  } else {
    m_rotateTween.OnComplete(finish);
  }
}

void ShopUI::KillCameraTweens() {
  m_rotateTween.Kill();
  m_fieldTween.Kill();
}

void ShopUI::RefreshPillars() {
  const GameData& data = User::Instance()->Data();
  for (size_t i = 0; i < m_sourcePillarLst.size() && i < data.Skins.size(); ++i)
    if (SourcePillar* pillar = m_sourcePillarLst[i].get())
      pillar->SetData(data.Skins[i], [this](SourcePillar* p) { SelectItemCall(p); });
}

void ShopUI::ChangeSkin(int id) {
  if (SourcePillar* current = m_curSelectPillar.get()) current->Select(false);
  SourcePillar* found = nullptr;
  for (auto& ref : m_sourcePillarLst)
    if (SourcePillar* pillar = ref.get(); pillar && pillar->data().ID == id) {
      found = pillar;
      break;
    }
  if (found) {
    found->Select(true);
    GameData& data = User::Instance()->Data();
    if (id != data.SkinSelectID) {
      data.SkinSelectID = id;
      User::Instance()->save();
      if (GameLevelMgr* mgr = GameLevelMgr::Existing()) mgr->ChangeSceneSkin(id, true);
    }
  }
  // An id without a pillar leaves null here: the old pillar is already deselected, and the saved
  // choice stays as it was.
  m_curSelectPillar = found;
}

// The result points into the user's own Skins, so setting Active through it changes the record
// that gets saved.
SkinData* ShopUI::RandomUnlock() {
  std::vector<SkinData*> locked;
  for (SkinData& skin : User::Instance()->Data().Skins)
    if (!skin.Active) locked.push_back(&skin);
  if (locked.empty()) return nullptr;
  return locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
}

void ShopUI::UpdateBtnState() {
  bool allUnlocked = true;
  for (const SkinData& skin : User::Instance()->Data().Skins) allUnlocked &= skin.Active;
  // One locked skin is enough to leave the buttons as they are: flags true, false, true combine to
  // false. Nothing here switches the buttons back on.
  if (!allUnlocked) return;
  if (Button* buy = Btn1.get()) buy->SetInteractable(false);
  if (Button* video = Btn2.get()) video->SetInteractable(false);
  if (PostEffectGray* gray = m_PostEffectGray.get()) gray->Gray(true);
}

void ShopUI::SelectItemCall(SourcePillar* pillar) {
  if (!pillar || !pillar->data().Active) return;
  ChangeSkin(pillar->data().ID);
}

void ShopUI::Unlocked(SkinData& skin) {
  skin.Active = true;
  int id = skin.ID;
  RefreshPillars();
  ChangeSkin(id);
  UpdateBtnState();
}

void ShopUI::Buy() {
  GameData& data = User::Instance()->Data();
  // A balance equal to the price is enough: 1000 buys a skin and leaves 0, while 999 does nothing.
  if (data.money < m_costMoney) return;
  // The diamonds are only taken when there is a skin to give for them.
  SkinData* skin = RandomUnlock();
  if (!skin) {
    Debug::Log("every skin is already unlocked");
    return;
  }
  data.money -= m_costMoney;
  skin->Active = true;
  // Price and unlock are both set before this save, so they are stored together and do not depend
  // on ChangeSkin saving later.
  User::Instance()->save();
  GameMain::Instance()->SendMessage(ReferencePool::Acquire<EventMsgArgs_Money>()->Fill(data.money));
  Unlocked(*skin);
}

void ShopUI::VideoUnlock() {
  Debug::Log("看视频");
  Ref<ShopUI> self(this);
  VideoAdGate::Open([self](bool watched) {
    ShopUI* shop = self.get();
    if (!shop || !watched) return;
    SkinData* skin = shop->RandomUnlock();
    if (!skin) return;
    // A locked skin was never the chosen one, so choosing it saves the unlock.
    shop->Unlocked(*skin);
  });
}
