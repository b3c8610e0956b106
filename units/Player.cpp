/*
 * Runs one squad through a level, from placement to result. The calls go SetData, Init, GameStart,
 * then Update each frame, and Clear when the run is dropped. Update looks at m_jumpState first and
 * at the record's State after that, while calls such as Climb, SetJump and MoveEnd change them
 * from outside. The record's Life and the member list are two separate counts of the squad, and
 * SetLife changes the first alone. A run ends in Result, reached when Life drops to 0 or from the
 * finish, and IsEnd decides whether it was won.
 */
#include "units/Player.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "core/ReferencePool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/TableDataMgr.h"
#include "core/User.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "ui/HeadUI.h"
#include "ui/UIRoot.h"
#include "units/Vibrator.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(Player)

namespace {

// No previous drag sample.
constexpr float kNoBaseline = FLT_MAX;
// Products of a float multiplier carry rounding noise (0.1 added up twenty
// times is not exactly 2); a reward is not rounded up for noise alone.
constexpr float kRewardTolerance = 1e-3f;

// A squad this far below the lowest road of its level has left the track
// (falling, it would never land again): deeper than anything the run climbs
// down to, shallow enough to end the run within a second of falling.
constexpr float kFallDepth = 5.0f;

// 20.000002 less the tolerance is about 19.999, which rounds up to 20 instead of 21; a true
// fraction such as 19.5 still becomes 20.
int CeilReward(float value) { return static_cast<int>(std::ceil(value - kRewardTolerance)); }

// A log line of the run, built in one kept buffer: the lines are written in
// the frames where something happens (a wall, the finish, the result), and
// those frames should not allocate.
class LogLine {
 public:
  // The buffer is shared by all instances, so two LogLine objects must not be alive at once: the
  // second would wipe the text of the first. Used as a temporary, each logs at its own semicolon.
  LogLine() { Buffer().clear(); }
  LogLine& operator<<(std::string_view text) {
    Buffer().append(text);
    return *this;
  }
  LogLine& operator<<(int v) { return Number(v); }
  // Shortest text of a float, as log lines show multipliers ("1.3", "3").
  LogLine& operator<<(float v) { return Number(v); }
  ~LogLine() { Debug::Log(Buffer()); }

 private:
  template <class T>
  LogLine& Number(T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    Buffer().append(buf, r.ptr);
    return *this;
  }
  static std::string& Buffer() {
    static std::string line = [] {
      std::string s;
      s.reserve(256);
      return s;
    }();
    return line;
  }
};

Transform* LevelRoot() {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  GameObject* root = mgr ? mgr->LevelRoot() : nullptr;
  return root ? root->transform() : nullptr;
}

void PostMoney(int value) {
  auto* args = ReferencePool::Acquire<EventMsgArgs_Money>();
  GameMain::Instance()->SendMessage(args->Fill(value));
}

void PostResult(bool win, int value, int nipple) {
  auto* args = ReferencePool::Acquire<EventMsgArgs_Result>();
  GameMain::Instance()->SendMessage(args->Fill(win, value, nipple));
}

}  // namespace

Player::Player() = default;
Player::~Player() = default;

Monster* Player::curMonster() const { return m_monsterLst.empty() ? nullptr : m_monsterLst.front().get(); }

Monster* Player::MonsterAt(int index) const {
  if (index < 0 || index >= MonsterCount()) return nullptr;
  return m_monsterLst[static_cast<size_t>(index)].get();
}

bool Player::resultPending() const { return RoutineScheduler::Get().IsRunning(m_resultRoutine); }

// ------------------------------------------------------------ level set-up

void Player::SetData(UnitData data, Vector3 birthPos, Vector3 endPos) {
  m_data = data;
  // A result coroutine still waiting from the previous run compares its own number with this one
  // and then posts nothing.
  ++m_run;
  m_birthPos = birthPos;
  m_endPos = endPos;
  m_lost = false;
  m_lostAtWall = 0;
  m_fellOff = false;
  // No finite height lies below this, so the fall check in Update cannot fire before GameStart
  // sets the real limit.
  m_fallLimitY = -FLT_MAX;
}

void Player::Init(bool changeSkin) {
  m_jumpState = false;
  Transform* root = transform();
  root->SetPosition(m_birthPos);
  root->SetRotation(Quaternion::identity());

  m_cc = GetComponent<CharacterController>();
  m_rigidbody = GetComponent<Rigidbody>();
  m_capsuleCollider = GetComponent<CapsuleCollider>();
  if (CharacterController* cc = m_cc.get()) {
    cc->slopeLimit = 80;
    if (CapsuleCollider* capsule = m_capsuleCollider.get()) {
      cc->height = capsule->height;
      cc->center = capsule->center;
      cc->radius = capsule->radius;
    }
    cc->SetEnabled(true);
  }
  if (Rigidbody* body = m_rigidbody.get()) {
    body->useGravity = true;
    body->isKinematic = false;
  }
  if (CapsuleCollider* capsule = m_capsuleCollider.get()) capsule->isTrigger = false;
  gameObject()->SetTag(TagName::Player);

  if (UIRoot* ui = UIRoot::Instance()) {
    HeadUI* head = ui->FindUI<HeadUI>();
    if (!head) head = ui->LoadUI<HeadUI>(AssetPathUtil::GetUIPrefabPath("HeadUI"));
    m_HeadUI = head;
    if (head) head->Hide();
  }

  if (Camera* main = Camera::main()) {
    CameraFlow* flow = main->GetComponent<CameraFlow>();
    if (!flow) flow = main->gameObject()->AddComponent<CameraFlow>();
    m_cameraFlow = flow;
  }

  if (!changeSkin)
    if (CameraFlow* flow = m_cameraFlow.get()) {
      flow->ResetOtherCameraField();
      flow->SetFlowTarget(this);
      flow->SetFlowState(FlowState::Flow);
    }

  // ChangeTeam adds to the Life already in the record, so SetData has to be given a record with
  // Life 0 for Life and the member list to agree.
  ChangeTeam(PlayerDefine::Life);

  GameLevelMgr* mgr = GameLevelMgr::Existing();
  if (mgr && mgr->ThreatLevel()) {
    int levelID = mgr->levelTable() ? mgr->levelTable()->ID : 0;
    LogLine() << levelID;
    for (const SpecialLevelTable& row : TableDataMgr::Instance()->GetValues<SpecialLevelTable>())
      if (row.LevelID == levelID) {
        // HumanNumber comes on top of the first member: a row with 4 gives a squad of 5. This call
        // finds a member in the list, so the newcomers are stacked by UpEffect.
        if (row.HumanNumber > 0) ChangeTeam(row.HumanNumber);
        break;
      }
  }

  SetDiamond(0, true);
}

void Player::GameStart() {
  m_multiple = 0;
  m_monsterIndex = 0;
  if (m_data) m_data->State = PlayerState::Move;
  m_isMouseDown = false;
  if (Monster* bottom = curMonster()) bottom->SetAni(AniDefine::Run);
  m_lastGround = transform()->position();
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  // With the lowest road at -2 the limit is -7. Without a manager the lower of 0 and the start
  // height is used, so a start at y 3 gives -5.
  m_fallLimitY = (mgr ? mgr->LowestRoadY() : std::min(0.0f, m_birthPos.y)) - kFallDepth;
}

// Empties the list directly instead of through ChangeTeam, so no loss is reported. The result
// routine and the tweens are stopped first, since both would act on this object later. Once the
// record is gone, the operations that test m_data do nothing until the next SetData.
void Player::Clear() {
  if (m_resultRoutine) {
    StopCoroutine(m_resultRoutine);
    m_resultRoutine = {};
  }
  m_tiltTween.Kill();
  m_tiltBackTween.Kill();
  Pool* pool = Pool::Instance();
  for (auto& mark : m_jiaoyinEffects)
    if (GameObject* go = mark.get()) pool->Recycle(go);
  m_jiaoyinEffects.clear();
  for (auto& member : m_monsterLst)
    if (Monster* m = member.get()) m->Dead(false);
  m_monsterLst.clear();
  // A full squad fits without growing the list in the middle of a run.
  m_monsterLst.reserve(PlayerDefine::MaxLife + 1);
  m_jumpState = false;
  m_data.reset();
}

void Player::ReserveMarks(size_t marks) { m_jiaoyinEffects.reserve(marks); }

void Player::GameRevive(int value) {
  UnitData* data = Data();
  // After a successful revive m_lost is false, so a second call does nothing. A won run is kept
  // out by IsEnd.
  if (!data || !m_lost || data->IsEnd || data->Life > 0 || value <= 0) return;
  // The failure result of the lost run has been (or would be) shown: it is over.
  if (m_resultRoutine) {
    StopCoroutine(m_resultRoutine);
    m_resultRoutine = {};
  }
  m_lost = false;
  for (auto& member : m_monsterLst)
    if (Monster* m = member.get()) m->Dead(false);
  m_monsterLst.clear();

  // A wall that took the last members is climbed now, as with enough members;
  // a squad that fell off comes back where it last stood on the track.
  Transform* root = transform();
  if (m_fellOff) root->SetPosition(m_lastGround);
  m_fellOff = false;
  // Climb left the root at the foot of the wall because nobody remained to lift. If a wall of 4
  // took a squad of 3, the revived squad starts 4 higher.
  if (m_lostAtWall > 0) root->SetPosition(root->position() + Vector3{0, static_cast<float>(m_lostAtWall), 0});
  m_lostAtWall = 0;

  // Two steps, because ChangeTeam on an empty list puts each newcomer at local zero. The first
  // call makes the bottom member and the second stacks the rest on it: value 3 becomes 1 plus 2.
  ChangeTeam(1);
  if (value > 1) ChangeTeam(value - 1);

  m_jumpState = false;
  data->Touch = true;
  data->State = PlayerState::Move;
  m_isMouseDown = false;
  m_xx = kNoBaseline;
  if (CharacterController* cc = m_cc.get()) cc->SetEnabled(true);
  if (Monster* bottom = curMonster()) {
    bottom->SetAni(AniDefine::Run);
    bottom->AddEffect("effect_revive");
  }
  if (CameraFlow* flow = m_cameraFlow.get()) flow->ResumeFlow(this);
  ChangeCameraOffest();
  SoundExtension::PlayBGSound(SoundMgr::Instance(), "bgm", true);
}

// ------------------------------------------------------------ squad size

void Player::SetLife(int value) {
  if (!m_data) return;
  int before = m_data->Life;
  m_data->Life = std::clamp(before + value, 0, PlayerDefine::MaxLife);
  // Only the change that empties the squad ends the run: a squad that is
  // already empty does not report a second loss.
  if (m_data->Life == 0 && before > 0) Result();
}

Monster* Player::GetMonster() {
  int id = m_data ? m_data->ID : 1;
  GameObject* go = Pool::Instance()->Get(AssetPathUtil::GetPlayerPath("monster_" + std::to_string(id)));
  return go ? go->GetComponent<Monster>() : nullptr;
}

// A member from the pool, active, under the squad root with its local
// placement and no rotation of its own.
Monster* Player::AddMember() {
  Monster* m = GetMonster();
  if (!m) return nullptr;
  m->gameObject()->SetActive(true);
  m->transform()->SetParent(transform(), false);
  m->transform()->SetLocalRotation(Quaternion::identity());
  return m;
}

// Changes Life first and then the list. Both stop at MaxLife, so with 54 members a gate of +5 adds
// one. When a removal empties the squad, Result has already run before the members are taken out.
void Player::ChangeTeam(int value) {
  if (value == 0 || !m_data) return;
  SetLife(value);
  if (value > 0) {
    int start = MonsterCount();
    for (int i = 1; i <= value; ++i) {
      if (MonsterCount() >= PlayerDefine::MaxLife) break;
      Monster* m = AddMember();
      if (!m) break;
      if (start > 0) {
        // start is the stack's size before the gate and i - 1 the newcomer's number: two newcomers
        // on 3 members get (3, 0) and (3, 1).
        m->UpEffect(start, i - 1);
      } else {
        m->transform()->SetLocalPosition(Vector3::zero());
        m->SetAni(AniDefine::Idle);
      }
      m_monsterLst.emplace_back(m);
    }
  } else {
    for (int i = 0; i < -value && !m_monsterLst.empty(); ++i) {
      if (Monster* bottom = m_monsterLst.front().get()) bottom->Dead(true);
      m_monsterLst.erase(m_monsterLst.begin());
    }
    for (int k = 0; k < MonsterCount(); ++k)
      if (Monster* m = MonsterAt(k)) m->DownEffect(k);
  }
  ChangeCameraOffest();
}

void Player::AddTeamOne() {
  if (!m_data) return;
  SetLife(1);
  if (MonsterCount() < PlayerDefine::MaxLife)
    if (Monster* m = AddMember()) {
      m->AddMaxTop(MonsterCount());
      m_monsterLst.emplace_back(m);
    }
  ChangeCameraOffest();
}

void Player::ChangeCameraOffest() {
  CameraFlow* flow = m_cameraFlow.get();
  if (!flow || !m_data) return;
  int counted = std::min(m_data->Life, PlayerDefine::CameraMaxNum);
  // Computed anew from Life, not added to the last offset, so repeated calls do not pile up. Life
  // above CameraMaxNum changes nothing more: 50 counts as 45.
  flow->m_distanceOffest = flow->Dir() * (static_cast<float>(counted) * PlayerDefine::CameraDistanceGap);
}

void Player::SetDiamond(int value, bool uiRefresh) {
  if (!m_data) return;
  // A loss larger than the run's diamonds leaves 0. They are not in the saved money yet: 100 saved
  // and 7 collected post 107, and the payment is made in Result.
  m_data->Diamond = std::max(0, m_data->Diamond + value);
  if (uiRefresh) PostMoney(SaturatingAdd(User::Instance()->Data().money, m_data->Diamond));
}

// ------------------------------------------------------------ walls, jumps, skins

void Player::Climb(int value) {
  LogLine() << " 爬墙消耗 " << value;
  if (value == 0 || !m_data) return;
  // Must come before SetLife: if the wall takes the last member, Result replaces this with None,
  // and setting Climb afterwards would let the next frame resume the run.
  m_data->State = PlayerState::Climb;
  if (CharacterController* cc = m_cc.get()) cc->SetEnabled(false);
  Transform* root = transform();
  if (value > 0) {
    SetLife(-value);
    Pool* pool = Pool::Instance();
    // One member and one mark per unit of height. The marks are placed from the root's present
    // height, so the root must not be raised until the loop is done. A missing effect costs only
    // the mark.
    for (int i = 0; !m_monsterLst.empty() && i < value; ++i) {
      if (GameObject* mark = pool->Get(AssetPathUtil::GetEffectPath("effect_jiaoyin"))) {
        mark->SetActive(true);
        mark->transform()->SetParent(LevelRoot(), true);
        mark->transform()->SetLocalScale(Vector3::one());
        mark->transform()->SetPosition(root->position() + Vector3{0, static_cast<float>(i), 0.3f});
        m_jiaoyinEffects.emplace_back(mark);
      }
      if (Monster* bottom = m_monsterLst.front().get()) bottom->Dead(true);
      m_monsterLst.erase(m_monsterLst.begin());
    }
    for (int k = 0; k < MonsterCount(); ++k)
      if (Monster* m = MonsterAt(k)) m->ClimbEffect(k);
    if (m_lost) m_lostAtWall = value;
  }
  if (!m_monsterLst.empty()) {
    root->SetPosition(root->position() + Vector3{0, static_cast<float>(value), 0});
    ChangeCameraOffest();
  }
}

void Player::SetJump(Vector3 pos, int value) {
  if (!m_data) return;
  Transform* root = transform();
  m_jumpState = true;
  m_data->Touch = false;
  m_flyEndPos = {pos.x, root->position().y, pos.z};
  if (CharacterController* cc = m_cc.get()) cc->SetEnabled(false);
  for (int i = 0; i < MonsterCount(); ++i)
    if (Monster* m = MonsterAt(i)) {
      // Detached with the world position kept, so the root's own glide in Update does not drag the
      // members along. AddMaxDown puts them back under the root.
      m->transform()->SetParent(root->parent(), true);
      m->SetJump({pos.x, pos.y + static_cast<float>(i), pos.z});
    }
  // The waiting members count from now on but enter the list in AddMaxDown, which therefore leaves
  // Life alone. In between, Life can be ahead of MonsterCount.
  SetLife(value);
  ChangeCameraOffest();
}

void Player::AddMaxDown(int value) {
  if (value <= 0 || !m_data) return;
  Transform* root = transform();
  for (int i = 0; i < MonsterCount(); ++i)
    if (Monster* m = MonsterAt(i)) {
      m->transform()->SetParent(root, true);
      // Makes room below for the waiting members: with value 2, a stack of 3 moves to places 2, 3
      // and 4, and the newcomers take 0 and 1.
      m->SetLocalPosition(value + i);
      m->transform()->SetRotation(Quaternion::identity());
      m->SetAni(AniDefine::Balance);
      if (i == 0) m->AddEffect("effect_jump");
    }
  for (int index = 0; index < value; ++index) {
    if (MonsterCount() >= PlayerDefine::MaxLife) break;
    Monster* m = AddMember();
    if (!m) break;
    if (index == 0) {
      m->transform()->SetLocalPosition(Vector3::zero());
      m->SetAni(AniDefine::Run);
    } else {
      m->AddMaxDown(index);
    }
    m_monsterLst.insert(m_monsterLst.begin() + index, Ref<Monster>(m));
  }
}

void Player::ChangeSkin(int id) {
  if (!m_data) return;
  int count = std::max(1, MonsterCount());
  for (auto& member : m_monsterLst)
    if (Monster* m = member.get()) m->Dead(false);
  m_monsterLst.clear();
  m_data->ID = id;
  // The squad keeps its size in the new skin, so the members on screen
  // still match the count every later gate, wall and finish works with.
  for (int k = 0; k < count; ++k) {
    Monster* m = AddMember();
    if (!m) break;
    if (k == 0) {
      m->transform()->SetLocalPosition(Vector3::zero());
      m->SetAni(AniDefine::Run);
    } else {
      m->ClimbEffect(k);
      m->SetAni(AniDefine::Balance);
    }
    m_monsterLst.emplace_back(m);
  }
}

// ------------------------------------------------------------ finish

void Player::MoveEnd(float speed) {
  if (!m_data) return;
  m_data->Speed = speed;
  LogLine() << "普通关终点 生命值剩余：   " << m_data->Life;
  if (CharacterController* cc = m_cc.get()) cc->SetEnabled(false);
  // From here on Result counts the run as won, even when the squad falls short at the finish.
  m_data->IsEnd = true;
  m_data->State = PlayerState::MoveEnd_1;
  Vector3 p = transform()->position();
  m_endPos = {0, p.y, p.z + 2};
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  if (mgr && mgr->GeneralLevel())
    if (HeadUI* head = m_HeadUI.get()) {
      head->Show();
      if (!m_monsterLst.empty())
        if (Monster* top = m_monsterLst.back().get()) head->SetFlowTarget(top->transform());
      head->SetHeadNum(MonsterCount());
    }
}

void Player::EndStep(Vector3 cameraDir) {
  if (CameraFlow* flow = m_cameraFlow.get()) flow->m_cameraDir = cameraDir;
}

void Player::NextEndPos(Vector3 pos) {
  if (CameraFlow* flow = m_cameraFlow.get()) flow->SetOffest(pos);
}

// Life is compared with the cost but not reduced: a squad of 12 passes costs of 5 and 12 and is
// stopped by 15. Passing an animal that is not the last changes nothing; the other outcomes save
// progress and end the run.
bool Player::SetEndLife(int value, int GroupID, int index, bool isLast) {
  if (!m_data) return false;
  bool isShort = m_data->Life < value;
  if (!isShort && !isLast) return true;
  GameLevelMgr* mgr = GameLevelMgr::Instance();
  mgr->NextActiveIndex = GroupID;
  if (mgr->NextActiveIndex >= mgr->MaxEndGroup) mgr->NextActiveIndex = 0;
  GameData& save = User::Instance()->Data();
  if (isShort) {
    save.EndGroupID = GroupID;
    save.EndIndex = std::max(save.EndIndex, index - 1);
    mgr->Cur = static_cast<float>(save.EndIndex);
  } else {
    save.EndOldGroupID = save.EndGroupID;
    save.EndGroupID = GroupID + 1;
    // Past the last group the count starts over and AllUnLock is set: with 5 groups, finishing
    // group 5 saves 1.
    if (save.EndGroupID > mgr->MaxEndGroup) {
      save.EndGroupID = 1;
      save.AllUnLock = true;
    }
    save.EndIndex = 0;
    mgr->Cur = static_cast<float>(index);
  }
  // Cur has to be set before this, because ComputeReward compares it with Total for the bonus.
  Result();
  return !isShort;
}

bool Player::OutMonster() {
  // m_monsterIndex walks up the list without erasing, so Clear can still give the members back.
  // With 3 members, the first three calls leave one behind each and the fourth ends the run.
  if (m_monsterIndex >= MonsterCount()) {
    if (CameraFlow* flow = m_cameraFlow.get()) flow->SetFlowState(FlowState::None);
    Result();
    return false;
  }
  if (Monster* m = MonsterAt(m_monsterIndex)) {
    m->SetAni(AniDefine::Dance);
    m->transform()->SetParent(transform()->parent(), true);
  }
  ++m_monsterIndex;
  return true;
}

// ------------------------------------------------------------ result

int Player::ComputeReward(float* allUnlockBonus) const {
  if (!m_data) return 0;
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  float bonus = 0;
  int reward;
  if (mgr && mgr->GeneralLevel()) {
    if (mgr->Cur >= mgr->Total) bonus = 70;
    // Multiplier 3 and 4 diamonds give 30 + 10 + 4 = 44, or 114 when Cur has reached Total.
    reward = CeilReward(m_multiple * 10 + 10 + bonus + static_cast<float>(m_data->Diamond));
  } else {
    float multiple = std::max(m_multiple, 1.0f);
    // Multiplier 1.3 and 10 diamonds give 1.3 * 15 = 19.5, paid as 20.
    reward = CeilReward(multiple * static_cast<float>(m_data->Diamond + 5));
  }
  if (allUnlockBonus) *allUnlockBonus = bonus;
  return reward;
}

// The first win of a challenge level pays its table bonus (and marks the
// level); every other win pays 10.
int Player::ChallengeBonus() {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  int levelID = mgr && mgr->levelTable() ? mgr->levelTable()->ID : 0;
  int bonus = 10;
  for (ThreatData& threat : User::Instance()->Data().Threats)
    if (!threat.FirstReward && threat.LevelID == levelID) {
      // Marking the entry makes this a one-time payment, so the function has to be called once per
      // win and stays out of the const ComputeReward. The bonus is looked up by the entry's own
      // ID, and a missing row pays 0.
      threat.FirstReward = true;
      const SpecialLevelTable* row = TableDataMgr::Instance()->GetValue<SpecialLevelTable>(threat.ID);
      bonus = row ? row->FirstReward : 0;
      break;
    }
  LogLine() << "挑战关卡加成  " << bonus;
  return bonus;
}

void Player::Result() {
  if (!m_data) return;
  m_data->State = PlayerState::None;
  bool win = m_data->IsEnd;
  if (win) {
    GameLevelMgr* mgr = GameLevelMgr::Existing();
    bool general = mgr && mgr->GeneralLevel();
    if (!general) m_multiple = std::max(m_multiple, 1.0f);
    float allUnlock = 0;
    int reward = ComputeReward(&allUnlock);
    if (!general && mgr && mgr->ThreatLevel()) reward += ChallengeBonus();
    LogLine() << " 倍数 " << m_multiple << " 钻石数 " << reward << "  全解锁加成  " << allUnlock;
    // The reward takes the place of the diamonds, and OpenResultUI posts it from there.
    // ComputeReward must run before this, or it would count the reward as diamonds. The money is
    // added now, so a run cleared during the wait is still paid.
    m_data->Diamond = reward;
    User::Instance()->Data().AddMoney(reward);
  } else {
    m_lost = true;
  }
  m_resultRoutine = StartCoroutine(OpenResultUI(m_run, win));
}

void Player::FallOffTrack() {
  LogLine() << "squad fell off the track at z " << transform()->position().z;
  m_fellOff = true;
  if (CharacterController* cc = m_cc.get()) cc->SetEnabled(false);
  for (auto& member : m_monsterLst)
    if (Monster* m = member.get()) m->Dead(true);
  m_monsterLst.clear();
  // Taking off the whole Life gives exactly 0 and so runs Result, whose State of None keeps Update
  // from coming back here next frame.
  SetLife(-m_data->Life);
  ChangeCameraOffest();
}

Routine Player::OpenResultUI(std::uint64_t run, bool win) {
  Extension::Shake(Vibrator::Instance(), Vibration::MEDIUM);
  if (win) {
    Debug::Log(".......win");
    SoundExtension::PlaySound(SoundMgr::Instance(), "win", false);
  } else {
    SoundExtension::PlaySound(SoundMgr::Instance(), "fail", false);
  }
  if (CameraFlow* flow = m_cameraFlow.get()) flow->SetFlowTarget(nullptr);
  if (GameLevelMgr* mgr = GameLevelMgr::Existing()) mgr->GameOver();
  co_await WaitForSeconds(1.5f);
  m_resultRoutine = {};
  // A result belongs to its run: a new level (or a revive) has replaced it.
  if (run != m_run || !m_data) co_return;
  if (win) {
    PostResult(true, m_data->Diamond, 0);
    PostMoney(User::Instance()->Data().money);
  } else {
    PostResult(false, 0, 0);
  }
}

// ------------------------------------------------------------ per frame

void Player::Update() {
  if (!m_data || m_data->IsPause) return;
  float dt = Time::deltaTime();
  Transform* root = transform();
  if (m_jumpState) {
    bool landed = true;
    for (auto& member : m_monsterLst)
      if (Monster* m = member.get())
        if (!m->JumpUpdate(dt)) landed = false;
    root->SetPosition(Vector3::MoveTowards(root->position(), m_flyEndPos, (m_data->Speed + 2) * dt));
    if (landed) {
      m_jumpState = false;
      m_data->Touch = true;
      if (CharacterController* cc = m_cc.get()) cc->SetEnabled(true);
    }
    // Update_Move does not run during a jump, so a release has to be caught here, or the drag
    // would still count as held after landing.
    if (Input::GetMouseButtonUp(0)) m_isMouseDown = false;
    return;
  }
  switch (m_data->State) {
    case PlayerState::Move:
      Update_Move();
      if (CharacterController* cc = m_cc.get(); cc && cc->isGrounded()) m_lastGround = root->position();
      if (root->position().y < m_fallLimitY) FallOffTrack();
      break;
    case PlayerState::Climb:
      // Climb moved the root with the controller off; one frame later the controller takes over
      // again. The old drag sample belongs to the position before the wall, so it is dropped.
      if (CharacterController* cc = m_cc.get()) cc->SetEnabled(true);
      m_data->State = PlayerState::Move;
      m_xx = kNoBaseline;
      break;
    case PlayerState::MoveEnd_1: {
      Vector3 p = Vector3::MoveTowards(root->position(), m_endPos, m_data->Speed * dt);
      root->SetPosition(p);
      if (p == m_endPos) {
        GameLevelMgr* mgr = GameLevelMgr::Existing();
        bool general = mgr && mgr->GeneralLevel();
        m_data->State = general ? PlayerState::MoveEnd_2 : PlayerState::MoveStep;
        if (CameraFlow* flow = m_cameraFlow.get())
          flow->SetFlowState(general ? FlowState::Rotate_1 : FlowState::Rotate_2);
      }
      break;
    }
    case PlayerState::MoveEnd_2:
    case PlayerState::MoveStep:
      // Neither state ends by itself: the squad walks on until SetEndLife or OutMonster calls
      // Result, which sets State to None.
      root->SetPosition(root->position() + Vector3::forward() * (m_data->Speed * dt));
      break;
    default:
      break;
  }
}

void Player::Update_Move() {
  UnitData& data = *m_data;
  Transform* root = transform();
  float dt = Time::deltaTime();
  m_dir = Vector3::forward() * data.Speed;
  float track = m_endPos.z - m_birthPos.z;
  // With a start at z 0 and an end at z 200, z 50 gives 0.25. A track of length zero gives 0
  // instead of a division by zero.
  data.MoveProgress = track != 0 ? (root->position().z - m_birthPos.z) / track : 0.0f;

  Vector3 pointer = Input::mousePosition();
  if (data.Touch && Input::GetMouseButtonDown(0)) {
    m_isMouseDown = true;
    m_startMousePos = pointer;
    m_xx = kNoBaseline;
    startX = pointer.x;
  }
  if (Input::GetMouseButtonUp(0)) {
    m_isMouseDown = false;
  } else if (m_isMouseDown) {
    if (Camera* camera = Camera::main()) {
      // Both screen points are projected at the squad's depth, so the drag is measured in world
      // units there. The start point is projected again each frame because the depth can change.
      float depth = camera->WorldToScreenPoint(root->position()).z;
      Vector3 cur = pointer;
      cur.z = depth;
      m_startMousePos.z = depth;
      float curX = camera->ScreenToWorldPoint(cur).x;
      float startWorldX = camera->ScreenToWorldPoint(m_startMousePos).x;
      float offset = (curX - startWorldX) * PlayerDefine::MouseLR_Ratio;
      // offset is the whole drag since the press, and its change over the frame gives the sideways
      // speed: 0.50 to 0.59 in 0.02 s is 4.5 units per second. The first sample just becomes the
      // baseline.
      if (m_xx != kNoBaseline && dt > 0) m_dir.x = (offset - m_xx) / dt;
      m_xx = offset;
      if (std::fabs(pointer.x - startX) > 20.0f) {
        // Tilt compares with the old startX, so the reference moves only after the call.
        Tilt(pointer.x);
        startX = pointer.x;
      }
    }
  }
  if (CharacterController* cc = m_cc.get()) cc->SimpleMove(m_dir);
}

// Leans the squad towards the drag for 0.2 s, then straightens it in 0.3 s.
void Player::Tilt(float pointerX) {
  float yaw = pointerX > startX ? 40.0f : -40.0f;
  // Both tweens turn the same transform, so a new lean first ends whichever of them is still
  // running.
  m_tiltTween.Kill();
  m_tiltBackTween.Kill();
  Transform* root = transform();
  m_tiltTween = tw::DoLocalRotate(root, {0, yaw, 0}, 0.2f).OnComplete([this, root] {
    m_tiltBackTween = tw::DoLocalRotate(root, {0, 0, 0}, 0.3f);
  });
}
