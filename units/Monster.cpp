/*
 * Turns the squad's orders into tweens on the member's own transform. The methods that place or
 * move it within the stack mostly kill the running tweens first, since an old one would go on
 * overwriting the new position. A rise attaches a trail, and its completion starts the routine
 * that returns the trail and the short drop into the slot. Jumps are stepped from outside: SetJump
 * once, then JumpUpdate until it returns true.
 */
#include "units/Monster.h"

#include <algorithm>
#include <string>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/GameLevelMgr.h"
#include "units/BezierTool.h"
#include "units/PlayerDefine.h"


using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(Monster)

namespace {
// Effects stay where they were spawned while the squad runs on: they hang
// under the level root (the scene root when no level is loaded).
Transform* EffectRoot() {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  GameObject* root = mgr ? mgr->LevelRoot() : nullptr;
  return root ? root->transform() : nullptr;
}
}  // namespace

Monster::Monster() = default;
Monster::~Monster() = default;

void Monster::Awake() {
  transform()->SetLocalScale(Vector3::one());
  // Built from the template's own children, before anything (a trail) is
  // attached to the member.
  if (!m_AniPlay) m_AniPlay = std::make_unique<AniPlay>(transform());
}

void Monster::Update() {
  if (m_AniPlay) m_AniPlay->Update(Time::deltaTime());
}

void Monster::SetAni(std::string_view aniName) {
  // Whichever of Awake and this call comes first builds the player, so an animation can be
  // requested before Awake has run.
  if (!m_AniPlay) m_AniPlay = std::make_unique<AniPlay>(transform());
  m_AniPlay->Play(aniName, true);
}

void Monster::Kill(bool complete) { tw::Kill(transform(), complete); }

void Monster::UpEffect(int startIndex, int index) {
  SetAni(AniDefine::Balance);
  Kill(false);
  TrailEffect();
  Transform* t = transform();
  t->SetLocalPosition(m_pos);
  int s = startIndex + index;
  // Grows slightly with the slot: for startIndex 4 and index 6, s is 10 and the overshoot 0.01 +
  // 0.7 = 0.71. With the default placement the member rises to -0.07 + 10 + 0.71 = 10.64 in 0.32
  // seconds, then drops back by 0.71.
  float overshoot = (s * 0.01f) * (s * 0.01f) + 0.7f;
  tw::DoLocalMoveY(t, m_pos.y + m_gap * s + overshoot, index * 0.02f + 0.2f)
      .SetEase(tw::Ease::Linear)
      .OnComplete([this, overshoot] {  // small enough to be kept without an allocation
        // The settling below takes 0.1 + 0.15 seconds, so the trail, returned after 0.3, outlasts
        // it.
        m_trailRoutine = StartCoroutine(RecycleTrailEffect());
        tw::DoLocalMoveY(transform(), -overshoot, 0.15f).SetRelative().SetDelay(0.1f).SetEase(tw::Ease::Linear);
      });
}

void Monster::AddMaxTop(int startIndex) {
  SetAni(AniDefine::Balance);
  TrailEffect();
  Kill(false);
  Transform* t = transform();
  t->SetLocalPosition(m_pos);
  // The overshoot is fixed at 0.3 here, and the second move takes exactly that back, ending on the
  // slot height.
  tw::DoLocalMoveY(t, m_pos.y + m_gap * startIndex + 0.3f, 0.15f)
      .SetEase(tw::Ease::Linear)
      .OnComplete([this, t] {
        m_trailRoutine = StartCoroutine(RecycleTrailEffect());
        tw::DoLocalMoveY(t, -0.3f, 0.1f).SetRelative().SetEase(tw::Ease::Linear);
      });
}

void Monster::DownEffect(int index) {
  Kill(false);
  Transform* t = transform();
  if (index == 0) {
    Vector3 p = t->localPosition();
    p.z = 0;
    t->SetLocalPosition(p);
  }
  // Higher members take longer, which staggers the landing: slot 0 needs 0.2 seconds, slot 3 needs
  // 0.32.
  auto move = tw::DoLocalMoveY(t, m_pos.y + m_gap * index, index * 0.04f + 0.2f).SetEase(tw::Ease::Linear);
  if (index == 0)
    move.OnComplete([this] {
      AddEffect("effect_jump");
      SetAni(AniDefine::Run);
    });
}

void Monster::ClimbEffect(int index) {
  Kill(false);
  if (index == 0) {
    SetAni(AniDefine::Run);
    // The bottom member stands at height 0, not at m_pos.y, which the slots above still count
    // from.
    transform()->SetLocalPosition({m_pos.x, 0, m_pos.z});
  } else {
    transform()->SetLocalPosition({m_pos.x, m_pos.y + m_gap * index, m_pos.z});
  }
}

void Monster::SetLocalPosition(int index) {
  transform()->SetLocalPosition(m_pos + Vector3{0, static_cast<float>(index), 0});
}

void Monster::AddMaxDown(int index) {
  Kill(false);
  SetLocalPosition(index);
  SetAni(AniDefine::Balance);
}

void Monster::SetJump(Vector3 jumpEndPos) {
  Kill(false);
  m_jumpStartPos = transform()->position();
  m_jumpEndPos = jumpEndPos;
  // The curve reaches half the control point's lift, so raising it by 2 makes a level jump peak 1
  // unit up.
  m_jumpCenterPos = (m_jumpStartPos + m_jumpEndPos) * 0.5f + Vector3{0, 2, 0};
  m_jumpTime = 0;
}

bool Monster::JumpUpdate(float t) {
  // The clamp stores JumpTime itself on the last step, which is why the exact float comparison
  // below can succeed; the progress is then 1 and both other curve terms vanish.
  m_jumpTime = std::min(m_jumpTime + t, PlayerDefine::JumpTime);
  float progress = m_jumpTime / PlayerDefine::JumpTime;
  transform()->SetPosition(BezierTool::GetBezierPoint(progress, m_jumpStartPos, m_jumpCenterPos, m_jumpEndPos));
  return m_jumpTime == PlayerDefine::JumpTime;
}

void Monster::AddEffect(std::string_view resName) {
  GameObject* fx = Pool::Instance()->Get(AssetPathUtil::GetEffectPath(resName));
  if (!fx) return;
  fx->SetActive(true);
  fx->transform()->SetParent(EffectRoot(), true);
  // Set in world space after parenting, so the level root's own position does not shift the
  // effect.
  fx->transform()->SetPosition(transform()->position() + Vector3{0, 0.05f, 0});
  fx->transform()->SetLocalScale(Vector3::one());
}

void Monster::Dead(bool effect) {
  // A tween left running would go on moving the member after it was recycled.
  Kill(false);
  if (effect) {
    GameObject* fx = Pool::Instance()->Get(AssetPathUtil::GetEffectPath("effect_dead"));
    if (fx) {
      fx->SetActive(true);
      fx->transform()->SetParent(EffectRoot(), true);
      fx->transform()->SetPosition(transform()->position() + Vector3{0, 0.5f, 0});
      fx->transform()->SetLocalScale(Vector3::one());
    }
  }
  // A trail still attached would go to the pool inside the member and be
  // lost to it; give it back on its own.
  ReturnTrail();
  Pool::Instance()->Recycle(gameObject());
}

void Monster::TrailEffect() {
  // Gives back an earlier trail first, so a member holds at most one and no pooled object is lost
  // when the reference is overwritten.
  ReturnTrail();
  GameObject* fx = Pool::Instance()->Get(AssetPathUtil::GetEffectPath("effect_trail"));
  if (!fx) return;
  fx->SetActive(true);
  fx->transform()->SetParent(transform(), false);
  fx->transform()->SetLocalPosition(Vector3::zero());
  fx->transform()->SetLocalScale(Vector3::one());
  m_effect_trail = fx;
}

void Monster::ReturnTrail() {
  // The pending routine has to stop first; waking later, it would recycle whatever trail the
  // member carried by then.
  if (m_trailRoutine) {
    StopCoroutine(m_trailRoutine);
    m_trailRoutine = {};
  }
  if (GameObject* fx = m_effect_trail.get()) Pool::Instance()->Recycle(fx);
  m_effect_trail.reset();
}

Routine Monster::RecycleTrailEffect() {
  co_await WaitForSeconds(0.3f);
  // Cleared because the routine is about to end, so ReturnTrail will not try to stop a finished
  // one.
  m_trailRoutine = {};
  if (GameObject* fx = m_effect_trail.get()) Pool::Instance()->Recycle(fx);
  m_effect_trail.reset();
}
