// Walls, jump pads and recruits: the parts that change the squad's height
// and shape.

#include <cmath>
#include <string>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/User.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Parts/PartJump.h"
#include "game/Parts/PartNPC.h"
#include "game/Parts/PartWall.h"
#include "units/Monster.h"
#include "units/Player.h"
#include "units/PlayerDefine.h"
#include "units/Vibrator.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(PartWall)
TOLVAN_REGISTER_COMPONENT(PartJump)
TOLVAN_REGISTER_COMPONENT(PartNPC)

// ------------------------------------------------------------ wall

void PartWall::SetData(const PartConfigBase& config) {
  if (auto* record = dynamic_cast<const PartWallConfig*>(&config)) {
    Cost = record->Cost;
    m_water = record->Water;
    m_waterY = record->WaterY;
    m_lenght = record->Length;
  }
}

void PartWall::Init() {
  SetLayer(layerEnum);
  m_target = FindDeep(transform(), "target");
  if (GameObject* board = m_target.get()) board->transform()->SetLocalScale({1, static_cast<float>(Cost), 0.1f});
  if (Cost == 0) Hide();
  // A drop is taken once the squad is past the edge. Lowered in front of
  // it, the squad would stand inside the higher road's ground, and the
  // controller pushes it out through the nearest face: off the side of the
  // road when the squad runs near that side.
  if (Cost < 0)
    if (auto* contact = GetComponent<BoxCollider>())
      contact->center = Vector3{contact->center.x, contact->center.y, kDropContactPastEdge + contact->size.z * 0.5f};
  if (!m_water) return;
  int n = static_cast<int>(m_lenght);
  if (n < 5) return;
  Pool* pool = Pool::Instance();
  for (int i = 0; i < n / 5; ++i) {
    GameObject* tile = pool->Get(AssetPathUtil::GetEffectPath("water"));
    if (!tile) break;
    if (!tile->activeSelf()) tile->SetActive(true);
    tile->transform()->SetParent(transform()->parent(), false);
    tile->transform()->SetLocalPosition({0, -m_waterY, 2.5f + kTileLength * static_cast<float>(i)});
    tile->transform()->SetLocalScale({1, std::fabs(m_waterY), 1});
    m_waterLst.emplace_back(tile);
  }
}

void PartWall::TriggerEnter(Collider& /*other*/) {
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  if (::Player* player = Player()) player->Climb(Cost);
}

void PartWall::Destroy() {
  Pool* pool = Pool::Instance();
  for (auto& tile : m_waterLst)
    if (GameObject* go = tile.get()) pool->Recycle(go);
  m_waterLst.clear();
  PartBase::Destroy();
}

// ------------------------------------------------------------ jump pad

void PartJump::SetData(const PartConfigBase& config) {
  if (auto* record = dynamic_cast<const PartJumpConfig*>(&config)) Value = record->Value;
}

void PartJump::Init() {
  SetLayer(layerEnum);
  m_child = FindDeep(transform(), "child");
  GameObject* child = m_child.get();
  if (!child) return;
  int skin = User::Instance()->Data().SkinSelectID;
  Pool* pool = Pool::Instance();
  for (int i = 0; i < Value; ++i) {
    GameObject* go = pool->Get(AssetPathUtil::GetPlayerPath("monster_" + std::to_string(skin)));
    if (!go) break;
    m_lst.emplace_back(go);
    if (Monster* m = go->GetComponent<Monster>()) m->SetAni(i == 0 ? AniDefine::Idle : AniDefine::Balance);
    go->transform()->SetParent(child->transform(), false);
    go->transform()->SetLocalPosition({0, static_cast<float>(i), 0});
    go->transform()->SetLocalRotation(Quaternion::identity());
  }
}

void PartJump::TriggerEnter(Collider& /*other*/) {
  ::Player* player = Player();
  if (!player || !m_child) return;
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  SoundExtension::PlaySound(SoundMgr::Instance(), "jump", false);
  m_flyEnd = m_child->transform()->position() + Vector3{0, static_cast<float>(Value), 0};
  player->SetJump(m_flyEnd, Value);
  m_join.Kill();
  // Tied to the part (a level torn down in between calls nothing), so the
  // call may hold the part itself; a pointer alone also keeps the call's
  // storage inside the tween.
  m_join = tw::DelayedCall(kJoinDelay, [this] {
             if (::Player* p = Player()) p->AddMaxDown(Value);
             RecycleWaiting();
           }).SetTarget(this);
}

void PartJump::RecycleWaiting() {
  Pool* pool = Pool::Instance();
  for (auto& member : m_lst)
    if (GameObject* go = member.get()) pool->Recycle(go);
  m_lst.clear();
}

void PartJump::Destroy() {
  m_join.Kill();
  RecycleWaiting();
  PartBase::Destroy();
}

// ------------------------------------------------------------ recruit

void PartNPC::SetData(const PartConfigBase& config) {
  if (auto* record = dynamic_cast<const PartNPCConfig*>(&config)) Value = record->Value;
}

void PartNPC::Init() {
  SetLayer(layerEnum);
  m_box = GetComponent<BoxCollider>();
  if (BoxCollider* box = m_box.get()) {
    box->size = box->size + Vector3{0, 60, 0};
    box->center = Vector3::zero();
  }
  Transform* t = transform();
  m_Y = t->localPosition().y;
  m_meshes.reserve(2 * kSkinCount + 2);  // a model per skin and the balloon
  m_bob = tw::DoLocalMoveY(t, m_Y + 0.6f, 1.5f).SetEase(tw::Ease::InOutSine).SetLoops(-1, tw::LoopType::Yoyo);
  SetModel(User::Instance()->Data().SkinSelectID);
}

void PartNPC::SetModel(int id) {
  for (int k = 1; k <= kSkinCount; ++k)
    if (Transform* model = transform()->Find(std::to_string(k))) model->gameObject()->SetActive(k == id);
}

int PartNPC::shownModel() const {
  for (int k = 1; k <= kSkinCount; ++k)
    if (Transform* model = transform()->Find(std::to_string(k)))
      if (model->gameObject()->activeSelf()) return k;
  return 0;
}

void PartNPC::TriggerEnter(Collider& /*other*/) {
  if (::Player* player = Player()) player->AddTeamOne();
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  SoundExtension::PlaySound(SoundMgr::Instance(), "add", false);
  // The list is kept: a contact in the middle of a run allocates nothing.
  m_meshes.clear();
  gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>(m_meshes, true);
  for (SkinnedMeshRenderer* mesh : m_meshes)
    if (mesh->gameObject()->name != "Qiqiu") mesh->gameObject()->SetActive(false);
  if (BoxCollider* box = m_box.get()) box->SetEnabled(false);
  tw::Kill(transform());
  m_bob = {};
  // The tween goes with the part's transform, so the call may hold the part
  // itself; a pointer alone keeps the call's storage inside the tween.
  tw::DoLocalMoveY(transform(), transform()->localPosition().y + 20, 3).SetEase(tw::Ease::Linear).OnComplete([this] {
    Hide();
  });
}

void PartNPC::OnDestroy() { tw::Kill(transform()); }
