/*
 * Runs a slot machine whose result is settled before the squad touches it: Init draws the faces
 * and the prize, and the reels only act them out. A contact sets m_hit, pauses the squad and lets
 * Update turn the reels. After the hint delay one tap marks the reels to stop and starts Finish,
 * which waits for them, pays the prize and releases the squad. m_hit gates the turning, and
 * m_clickState keeps a second tap from starting Finish again.
 */
#include "game/Parts/PartLottery.h"

#include <algorithm>
#include <vector>

#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Layers.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "units/Player.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(PartLottery)

namespace {

// Looked up under the part's root, so the spelling must match the template; entry k pairs with
// kReelSpeeds[k].
constexpr const char* kReelPaths[3] = {"target/Pelmont_laohuji_01/Pelmon_laohuji_1",
                                       "target/Pelmont_laohuji_01/Pelmon_laohuji_2",
                                       "target/Pelmont_laohuji_01/Pelmon_laohuji_3"};
constexpr float kReelSpeeds[3] = {180, 260, 360};
constexpr int kFaceDegrees = 60;  // one face of a reel

// A uniformly drawn element of a list.
int PickFrom(const std::vector<int>& faces) { return faces[static_cast<size_t>(Random::Range(0, static_cast<int>(faces.size())))]; }

}  // namespace

PartLottery::Draw PartLottery::MakeDraw() {
  Draw d;
  std::vector<int> drawn;
  // The bands are tested from the top: 0.65 fails the first three tests and lands in a > 0.6,
  // giving two 2s, another face and 40 diamonds. The widest band, above 0.1 up to 0.5, pays 30.
  float a = 1 - Random::value();
  if (a > 0.9f) {
    drawn = {2, 2, 2};
    d.money = 60;
  } else if (a > 0.8f) {
    drawn = {3, 3, 3};
    d.money = 55;
  } else if (a > 0.7f) {
    int v = PickFrom({1, 4, 5, 6});
    drawn = {v, v, v};
    d.money = 50;
  } else if (a > 0.6f) {
    drawn = {2, 2, PickFrom({1, 3, 4, 5, 6})};
    d.money = 40;
  } else if (a > 0.5f) {
    drawn = {3, 3, PickFrom({1, 2, 4, 5, 6})};
    d.money = 35;
  } else if (a > 0.1f) {
    int f = PickFrom({1, 4, 5, 6});
    drawn = {f, f, 2};
    d.money = 30;
  } else {
    // A drawn face leaves the list, so the three differ and no pair appears without a prize.
    std::vector<int> left{1, 2, 3, 4, 5, 6};
    for (int k = 0; k < 3; ++k) {
      size_t at = static_cast<size_t>(Random::Range(0, static_cast<int>(left.size())));
      drawn.push_back(left[at]);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    d.money = 0;
  }
  // Each face goes to a random place of the new list among the places that
  // exist before it is inserted (the first goes to the front).
  std::vector<int> shuffled;
  for (int face : drawn) {
    // Range leaves out its upper bound, so no face goes behind the last one and the first drawn
    // face ends on the third reel: {2, 2, 5} becomes 5 2 2 or 2 5 2.
    int at = Random::Range(0, static_cast<int>(shuffled.size()));
    shuffled.insert(shuffled.begin() + at, face);
  }
  for (int k = 0; k < 3; ++k) d.faces[k] = shuffled[static_cast<size_t>(k)];
  return d;
}

// Turns towards one face at a time, about 60 degrees on, so the shortest way keeps the same
// direction even across 360. A call completes at most one face, however long dt is.
void PartLottery::Item::Update(float dt) {
  Transform* t = m_tf.get();
  if (!IsUpdate || !t) return;
  m_targetRotation = Quaternion::AngleAxis(static_cast<float>((m_num * kFaceDegrees) % 360), Vector3::left());
  t->SetLocalRotation(Quaternion::RotateTowards(t->localRotation(), m_targetRotation, dt * m_speed));
  if (Quaternion::Angle(t->localRotation(), m_targetRotation) < 1) {
    // The number moves on as a face is reached, before the stop test: with m_n = 3 the reel halts
    // near 120 degrees, the angle aimed at for 2.
    m_num = m_num >= 6 ? 1 : m_num + 1;
    if (IsStop && m_num == m_n) {
      IsUpdate = false;
      SoundExtension::PlaySound(SoundMgr::Instance(), "ernie_2", false);
    }
  }
}

void PartLottery::SetLayer(const char* layerName) {
  int layer = LayerMask::NameToLayer(layerName);
  if (GameObject* target = m_target.get())
    for (Transform* child : target->transform()->children()) SetLayerRecursively(child->gameObject(), layer < 0 ? 0 : layer);
}

bool PartLottery::hintShown() const {
  SpriteRenderer* hint = m_SpriteRenderer.get();
  return hint && hint->enabled();
}

void PartLottery::Init() {
  PartBase::SetLayer(layerEnum);
  Transform* root = transform();
  if (Transform* t = root->Find("target")) m_target = t->gameObject();
  if (Transform* t = root->Find("Camera")) m_Camera = t->gameObject();
  if (Transform* t = root->Find("target/Sprite")) m_SpriteRenderer = t->gameObject()->GetComponent<SpriteRenderer>();
  if (SpriteRenderer* hint = m_SpriteRenderer.get()) hint->SetEnabled(false);
  if (GameObject* camera = m_Camera.get()) camera->SetActive(false);

  Draw draw = MakeDraw();
  m_money = draw.money;
  m_lst.clear();
  for (int k = 0; k < 3; ++k) {
    Item item;
    item.m_tf = root->Find(kReelPaths[k]);
    item.m_speed = kReelSpeeds[k];
    item.m_n = draw.faces[k];
    m_lst.push_back(item);
  }
}

void PartLottery::TriggerEnter(Collider& /*other*/) {
  if (m_hit) return;
  Debug::Log("抽奖...");
  if (GameObject* camera = m_Camera.get()) camera->SetActive(true);
  SetLayer("Other");
  if (SpriteRenderer* hint = m_SpriteRenderer.get()) hint->SetEnabled(false);
  if (::Player* player = Player())
    if (UnitData* data = player->Data()) data->IsPause = true;
  m_clickState = ClickState::None;
  m_time = kHintDelay;
  m_hit = true;
  SoundExtension::PlaySound(SoundMgr::Instance(), "ernie_1", false);
}

void PartLottery::Update() {
  if (!m_hit) return;
  float dt = Time::deltaTime();
  for (Item& reel : m_lst) reel.Update(dt);
  // The reels are turned before this return, since they must run on after the tap until each meets
  // its face.
  if (m_clickState != ClickState::None) return;
  SpriteRenderer* hint = m_SpriteRenderer.get();
  if (m_time > 0) {
    m_time -= dt;
    // Reaching zero counts: a countdown that lands on it exactly must still show the hint.
    if (m_time <= 0 && hint) hint->SetEnabled(true);
  }
  if (hint && hint->enabled() && Input::GetMouseButtonUp(0)) {
    hint->SetEnabled(false);
    for (Item& reel : m_lst) reel.IsStop = true;
    m_clickState = ClickState::Over;
    StartCoroutine(Finish());
  }
}

// The reels have stopped and the wait is over: the prize joins the run's
// diamonds, the close-up ends and the squad runs on.
Routine PartLottery::Finish() {
  co_await WaitForSeconds(kEndWait);
  co_await WaitUntil([this] {
    // A reel without a transform never clears IsUpdate; leaving it out keeps the wait from lasting
    // for ever.
    return std::none_of(m_lst.begin(), m_lst.end(), [](const Item& r) { return r.IsUpdate && r.m_tf; });
  });
  m_hit = false;
  m_finished = true;
  ::Player* player = Player();
  if (player) player->SetDiamond(m_money, true);
  if (GameObject* camera = m_Camera.get()) camera->SetActive(false);
  SetLayer(LayerNameOf(layerEnum));
  if (player)
    if (UnitData* data = player->Data()) data->IsPause = false;
}

void PartLottery::Destroy() {
  m_lst.clear();
  PartBase::Destroy();
}
