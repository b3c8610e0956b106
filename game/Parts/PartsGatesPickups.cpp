// Gates, diamonds and boxes: the parts that change the squad's count or
// takings as it runs.

#include <cmath>
#include <string>

#include "core/AssetPathUtil.h"
#include "core/EventMsg.h"
#include "core/Pool.h"
#include "core/ReferencePool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "game/GameMain.h"
#include "game/Parts/PartAdditionProp.h"
#include "game/Parts/PartBox.h"
#include "game/Parts/PartGold.h"
#include "game/ScreenPoint.h"
#include "units/Player.h"
#include "units/Vibrator.h"

using namespace engine;

// Handles the squad's contacts with gates, diamonds and boxes. Each part copies its settings from
// its config record where it has one, prepares its look in Init, and acts on the player in
// TriggerEnter. A gate turns its operation and value into a change of the squad's count, a diamond
// pays out and announces its screen position, and a box makes the squad climb by the height of the
// lane it is in. Gates and diamonds hide after use, while boxes stay.
TOLVAN_REGISTER_COMPONENT(PartAdditionProp)
TOLVAN_REGISTER_COMPONENT(PartGold)
TOLVAN_REGISTER_COMPONENT(PartBox)

// ------------------------------------------------------------ gate

void PartAdditionProp::SetData(const PartConfigBase& config) {
  // A record of another type leaves the fields as they were. The data must arrive before Init,
  // which builds the face from it.
  if (auto* record = dynamic_cast<const PartAdditionPropConfig*>(&config)) {
    AddType = record->AddType;
    Value = record->Value;
  }
}

void PartAdditionProp::Init() {
  SetLayer(layerEnum);
  if (Value > kMaxShown) Debug::LogError(" 不能大于 99 当前是 " + std::to_string(Value));

  Transform* root = transform();
  m_sign = FindDeep(root, "sign");
  static const std::pair<TeamCountChangeEnum, const char*> kSigns[] = {
      {TeamCountChangeEnum::Jia, "number_blue_jia"},
      {TeamCountChangeEnum::Jian, "number_blue_jian"},
      {TeamCountChangeEnum::Cheng, "number_x"},
      {TeamCountChangeEnum::Chu, "number_blue_chu"}};
  m_signDic.clear();
  for (const auto& [type, name] : kSigns)
    if (GameObject* sign = FindDeep(m_sign ? m_sign->transform() : root, name)) {
      m_signDic[type] = sign;
      // Every sign and digit is switched off first, then the chosen ones are switched on, so that
      // what is still inactive at the end of Init can be dropped.
      sign->SetActive(false);
    }
  m_number_1 = FindDeep(root, "number_1");
  m_number_2 = FindDeep(root, "number_2");
  for (int d = 0; d < 10; ++d) {
    std::string name = "number_blue_" + std::to_string(d);
    m_numGoLst_1[d] = m_number_1 ? FindDeep(m_number_1->transform(), name) : nullptr;
    m_numGoLst_2[d] = m_number_2 ? FindDeep(m_number_2->transform(), name) : nullptr;
    if (GameObject* g = m_numGoLst_1[d].get()) g->SetActive(false);
    if (GameObject* g = m_numGoLst_2[d].get()) g->SetActive(false);
  }

  // Values that cannot be shown keep their last two digits on the face;
  // the error above tells the level designer.
  int shown = Value < 0 ? 0 : Value % 100;
  // A single digit uses only number_1, moved to x 0.56. With 42, number_1 moves to -0.13 and shows
  // 4, while number_2 shows 2 at 1.74. A value of 105 shows 5.
  if (shown < 10) {
    if (GameObject* n2 = m_number_2.get()) n2->SetActive(false);
    if (GameObject* n1 = m_number_1.get()) n1->transform()->SetLocalPosition({0.56f, 0.5f, 0});
    if (GameObject* digit = m_numGoLst_1[shown].get()) digit->SetActive(true);
  } else {
    if (GameObject* n1 = m_number_1.get()) n1->transform()->SetLocalPosition({-0.13f, 0.5f, 0});
    if (GameObject* n2 = m_number_2.get()) {
      n2->transform()->SetLocalPosition({1.74f, 0.5f, 0});
      n2->SetActive(true);
    }
    if (GameObject* digit = m_numGoLst_1[shown / 10].get()) digit->SetActive(true);
    if (GameObject* digit = m_numGoLst_2[shown % 10].get()) digit->SetActive(true);
  }
  if (auto it = m_signDic.find(AddType); it != m_signDic.end())
    if (GameObject* sign = it->second.get()) sign->SetActive(true);

  // The background of the opposite kind is switched off: bg_hong for adding and multiplying, bg_lv
  // for subtracting and dividing.
  bool helps = AddType == TeamCountChangeEnum::Jia || AddType == TeamCountChangeEnum::Cheng;
  bool hurts = AddType == TeamCountChangeEnum::Jian || AddType == TeamCountChangeEnum::Chu;
  if (helps)
    if (GameObject* red = FindDeep(root, "bg_hong")) red->SetActive(false);
  if (hurts)
    if (GameObject* green = FindDeep(root, "bg_lv")) green->SetActive(false);

  // A gate never changes its face: the glyphs it does not show go.
  DropInactiveChildren(m_sign.get());
  DropInactiveChildren(m_number_1.get());
  DropInactiveChildren(m_number_2.get());
}

// Returns the difference to apply, not the new count. With a life of 10, Cheng by 3 gives 10 * 2 =
// 20 more, which makes 30.
int PartAdditionProp::Change(TeamCountChangeEnum type, int value, int life) {
  switch (type) {
    case TeamCountChangeEnum::Jia:
      return value;
    case TeamCountChangeEnum::Jian:
      return -value;
    case TeamCountChangeEnum::Cheng:
      return life * (value - 1);
    case TeamCountChangeEnum::Chu:
      // A divisor of 0 or less has no meaning on the face; it leaves the squad alone.
      if (value <= 0) return 0;
      // Dividing as double and rounding up keeps at least one member of a living squad. A life of
      // 10 divided by 3 becomes 4, so the result is -6; a life of 1 divided by 5 stays 1, so the
      // result is 0.
      return static_cast<int>(std::ceil(static_cast<double>(life) / value)) - life;
  }
  return 0;
}

// A stored time later than now does not lock, so a clock that starts again from zero cannot keep
// gates shut.
bool PartAdditionProp::Locked(float now) { return now >= GapTime && now - GapTime < kGapSeconds; }

void PartAdditionProp::TriggerEnter(Collider& /*other*/) {
  float now = Time::time();
  if (Locked(now)) return;
  // Stored before the change is made, so a second contact within kGapSeconds is ignored.
  GapTime = now;
  ::Player* player = Player();
  UnitData* data = player ? player->Data() : nullptr;
  if (!data) return;
  int change = Change(AddType, Value, data->Life);
  player->ChangeTeam(change);
  // A change of 0, as from multiplying by 1, also takes this branch.
  if (change < 1) {
    SpawnEffect("effect_reduce");
    SoundExtension::PlaySound(SoundMgr::Instance(), "jianbei", false);
  } else {
    SoundExtension::PlaySound(SoundMgr::Instance(), "jiabei", false);
    SpawnEffect("effect_add");
  }
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  Hide();
}

void PartAdditionProp::SpawnEffect(const char* name) {
  // Attached to the gate's parent, so hiding the gate right afterwards does not hide the effect.
  PartBase::SpawnEffect(name, transform()->parent(), transform()->position() + Vector3{0, 0.2f, 0});
}

// ------------------------------------------------------------ diamond

void PartGold::Init() {
  SetLayer(layerEnum);
  m_Y = transform()->localPosition().y;
}

void PartGold::TriggerEnter(Collider& /*other*/) {
  if (::Player* player = Player()) player->SetDiamond(1, true);
  auto* args = ReferencePool::Acquire<EventMsgArgs_GetGold>();
  // The position is converted before it is sent, so listeners receive it in the space of the
  // screen root's camera.
  GameMain::Instance()->SendMessage(args->Fill(ScreenPoint::ToScreenRootSpace(transform()->position())));
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  SoundExtension::PlaySound(SoundMgr::Instance(), "pickDiamond", false);
  PartBase::SpawnEffect("effect_diamond", transform()->parent(), transform()->position());
  Hide();
}

// ------------------------------------------------------------ box

void PartBox::SetData(const PartConfigBase& config) {
  if (auto* record = dynamic_cast<const PartBoxConfig*>(&config)) {
    Site1 = record->Site1;
    Site2 = record->Site2;
    Site3 = record->Site3;
  }
}

void PartBox::Init() {
  SetLayer(layerEnum);
  Transform* root = transform();
  m_res = FindDeep(root, "Human_box");
  GameObject* model = m_res.get();
  const int counts[3] = {Site1, Site2, Site3};
  const char* lanes[3] = {"1", "2", "3"};
  for (int n = 0; n < 3; ++n) {
    if (counts[n] <= 0 || !model) continue;
    GameObject* lane = FindDeep(root, lanes[n]);
    if (!lane) continue;
    // Stacks the copies one unit apart: a count of 3 puts boxes at heights 0, 1 and 2 in that
    // lane.
    for (int i = 0; i < counts[n]; ++i) {
      GameObject* box = Instantiate(model, lane->transform());
      box->transform()->SetLocalPosition({0, static_cast<float>(i), 0});
      box->transform()->SetLocalRotation(Quaternion::identity());
      // The template may be inactive, and its copies have to be visible.
      if (!box->activeSelf()) box->SetActive(true);
    }
  }
  if (model) model->SetActive(false);
}

int PartBox::CountAt(float x) const {
  // Both edges belong to the middle lane: x equal to kLaneEdge or -kLaneEdge gives Site2.
  if (x < -kLaneEdge) return Site1;
  if (x > kLaneEdge) return Site3;
  return Site2;
}

void PartBox::TriggerEnter(Collider& /*other*/) {
  ::Player* player = Player();
  if (!player) return;
  // The player's own x at the moment of contact picks one lane for the whole squad. An empty lane
  // causes no climb, shake or sound.
  int count = CountAt(player->transform()->position().x);
  if (count <= 0) return;
  player->Climb(count);
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  SoundExtension::PlaySound(SoundMgr::Instance(), "wall", false);
}
