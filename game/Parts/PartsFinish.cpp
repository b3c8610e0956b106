// The two finishes: end animals (with their end models) and end steps.

#include <algorithm>
#include <string>

#include "core/AssetPathUtil.h"
#include "core/Pool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/Layers.h"
#include "engine/tween/Tween.h"
#include "game/GameLevelMgr.h"
#include "game/Parts/EndModelMono.h"
#include "game/Parts/PartEndAnimal.h"
#include "game/Parts/PartEndStep.h"
#include "ui/HeadNumUI.h"
#include "ui/UIRoot.h"
#include "units/Player.h"
#include "units/Vibrator.h"

using namespace engine;
namespace tw = engine::tween;

// Plays out the two kinds of level end. The animal finish builds a list of models and a matching
// queue of camera points in Init; the floor trigger sends the player to the first point, and a
// touched model calls back into the part, which settles its cost with the player and moves on to
// the next point. The step finish clones a staircase in Init and keeps the world z of its steps;
// once the floor trigger arms it, Update compares the player's z with the next stored value. Both
// add to m_multiple and copy it to the player.
TOLVAN_REGISTER_COMPONENT(EndModelMono)
TOLVAN_REGISTER_COMPONENT(PartEndAnimal)
TOLVAN_REGISTER_COMPONENT(PartEndStep)

// ------------------------------------------------------------ end model

void EndModelMono::Awake() {
  if (Transform* t = transform()->Find("Target")) m_target = t->gameObject();
  m_TriggerEnter = false;
}

// Needs m_target from Awake: without it there is no renderer and the materials stay as they are.
// The callback is stored here and runs on the first contact.
void EndModelMono::SetData(int index, bool isActive, Action call) {
  m_isActive = isActive;
  Debug::Log("顺序  " + std::to_string(index) + "   激活状态  " + (isActive ? "True" : "False"));
  m_meshRenderer = m_target ? m_target->GetComponentInChildren<MeshRenderer>(true) : nullptr;
  if (!m_isActive)
    if (MeshRenderer* r = m_meshRenderer.get()) {
      // The model's own material is saved before the swap, because Active puts it back from here.
      m_oldMate = r->material;
      if (Mate) r->material = Mate;
    }
  m_call = std::move(call);
}

void EndModelMono::OnTriggerEnter(Collider& /*other*/) {
  // The flag is set before the callback runs, so further colliders, or a contact raised during the
  // call, do not charge the same model twice.
  if (m_TriggerEnter) return;
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  m_TriggerEnter = true;
  if (m_call) m_call(this);
}

void EndModelMono::Active() {
  // A model that started active never had its material swapped, so there is nothing to restore.
  // Setting the flag afterwards makes a second call do nothing.
  if (!m_isActive)
    if (MeshRenderer* r = m_meshRenderer.get())
      if (m_oldMate) r->material = m_oldMate;
  m_isActive = true;
}

void EndModelMono::ZoomEffect() {
  Transform* body = m_target ? m_target->transform() : nullptr;
  if (!body) return;
  tw::DoScale(body, 1.2f, 0.2f);
  // The delay equals the length of the first tween, so the shrink starts as the growth ends and
  // the two do not pull on the scale together. The whole effect takes 0.4 seconds.
  tw::DoScale(body, 1.0f, 0.2f).SetDelay(0.2f);
}

// The labels come from the pool: a finish shows one per model at once, and
// copying the label template for each would allocate in the middle of a run.
void EndModelMono::HeadUI() {
  UIRoot* root = UIRoot::Instance();
  if (!root) return;
  // Gives back the label of an earlier call first, so a model holds one label at most.
  RemoveAll();
  GameObject* go = Pool::Instance()->Get(AssetPathUtil::GetUIPrefabPath("HeadNumUI"));
  HeadNumUI* label = go ? go->GetComponent<HeadNumUI>() : nullptr;
  if (!label) return;
  go->transform()->SetParent(root->transform(), false);
  m_HeadNumUI = go;
  label->Show();
  Transform* anchor = transform()->Find("HeadUI");
  label->FlowTarget(anchor ? anchor : transform());
  label->SetNum(Cost);
}

HeadNumUI* EndModelMono::headNumUI() const { return m_HeadNumUI ? m_HeadNumUI->GetComponent<HeadNumUI>() : nullptr; }

void EndModelMono::RemoveAll() {
  if (GameObject* label = m_HeadNumUI.get()) {
    // Without a pool to return to, the label is destroyed, since it would otherwise stay on the
    // screen root.
    if (Pool* pool = Pool::Existing()) pool->Recycle(label);
    else engine::Destroy(label);
  }
  m_HeadNumUI.reset();
}

void EndModelMono::OnDestroy() {
  // The label lives under the screen root, not under the model.
  RemoveAll();
}

// ------------------------------------------------------------ end animals

void PartEndAnimal::SetData(const PartConfigBase& config) {
  if (auto* record = dynamic_cast<const PartEndAnimalConfig*>(&config)) GroupID = record->GroupID;
}

void PartEndAnimal::Init() {
  SetLayer(layerEnum);
  Transform* root = transform();
  if (Transform* trigger = root->Find("trigger")) {
    m_trigger = trigger->gameObject();
    SetLayerRecursively(trigger->gameObject(), LayerMask::NameToLayer("Obstacle"));
  }
  // Models numbered up to EndIndex start active. With EndIndex 3 and five models, 1 to 3 keep
  // their material, 4 and 5 take Mate, and m_curActive ends at 3.
  int endIndex = User::Instance()->Data().EndIndex;
  Ref<PartEndAnimal> self(this);
  m_lst.clear();
  m_cameraQueue.clear();
  m_total = 0;
  m_curActive = 0;
  for (int index = 1; index <= kMaxModels; ++index) {
    Transform* t = root->Find("target_" + std::to_string(index));
    // The numbering must have no gaps: if target_3 is missing, target_4 is not looked at.
    if (!t) break;
    EndModelMono* model = t->gameObject()->GetComponent<EndModelMono>();
    if (!model) break;
    model->SetData(index, endIndex >= index, [self](EndModelMono* m) {
      if (PartEndAnimal* part = self.get()) part->Call(m);
    });
    m_lst.emplace_back(model);
    ++m_total;
    // An entry is added even when the camera child is missing, which keeps the queue in step with
    // the models. SetNextPos then skips the move for that entry.
    m_cameraQueue.emplace_back(root->Find("camera_" + std::to_string(index)));
    if (endIndex >= index) ++m_curActive;
  }
  if (GameLevelMgr* mgr = GameLevelMgr::Existing()) mgr->Total = static_cast<float>(m_total);
}

// Takes one camera point and, while there are any, one speed increment. The increments add up on
// the player's Speed, so each one is a difference and not a new speed.
void PartEndAnimal::SetNextPos() {
  if (m_cameraQueue.empty()) return;
  Ref<Transform> point = m_cameraQueue.front();
  m_cameraQueue.pop_front();
  float increment = 0;
  if (!m_speedlst.empty()) {
    increment = m_speedlst.front();
    m_speedlst.pop_front();
  }
  ::Player* player = Player();
  if (!player) return;
  if (UnitData* data = player->Data()) data->Speed += increment;
  if (Transform* t = point.get()) player->NextEndPos(t->localPosition());
}

void PartEndAnimal::TriggerFloor() {
  Debug::Log("激活........");
  SetNextPos();
  if (::Player* player = Player()) player->MoveEnd(6);
  StartCoroutine(ShowNumbers());
}

Routine PartEndAnimal::ShowNumbers() {
  // The list is read after the wait, so models destroyed meanwhile are skipped through their empty
  // references.
  co_await WaitForSeconds(kNumbersDelay);
  for (auto& model : m_lst)
    if (EndModelMono* m = model.get()) m->HeadUI();
}

void PartEndAnimal::Call(EndModelMono* model) {
  auto it = std::find_if(m_lst.begin(), m_lst.end(), [model](const Ref<EndModelMono>& r) { return r.get() == model; });
  if (it == m_lst.end() || !model) return;
  int i = static_cast<int>(it - m_lst.begin());
  int n = static_cast<int>(m_lst.size());
  ::Player* player = Player();
  if (!player) return;
  // The player gets the position counted from 1 and a flag for the last model. In a list of ten,
  // the model at index 9 is sent as 10 with the flag true.
  bool passed = player->SetEndLife(model->Cost, GroupID, i + 1, i + 1 == n);
  // The next point is taken whether or not the cost was met. TriggerFloor has already used the
  // first one, so model 1 takes point 2, and the last model asks for none.
  if (i + 1 != n) SetNextPos();
  if (passed) {
    SoundExtension::PlaySound(SoundMgr::Instance(), "pass", false);
    model->Active();
    model->ZoomEffect();
    m_multiple += 1;
    player->m_multiple = m_multiple;
  }
}

void PartEndAnimal::Destroy() {
  // The labels are reached through the list, so they are given back before it is cleared.
  for (auto& model : m_lst)
    if (EndModelMono* m = model.get()) m->RemoveAll();
  m_lst.clear();
  PartBase::Destroy();
}

// ------------------------------------------------------------ end steps

void PartEndStep::SetNumberShow(GameObject* copy, int a, int b) {
  // Only turns digits on. The template's digits must start inactive, or a copy would show several
  // at once.
  if (!copy) return;
  if (Transform* digits = copy->transform()->Find("num_1"))
    if (Transform* d = digits->Find(std::to_string(a))) d->gameObject()->SetActive(true);
  if (Transform* digits = copy->transform()->Find("num_2"))
    if (Transform* d = digits->Find(std::to_string(b))) d->gameObject()->SetActive(true);
}

// A label never changes once made: its unused digits go.
static void DropUnusedDigits(GameObject* label) {
  for (const char* name : {"num_1", "num_2"})
    if (Transform* digits = label->transform()->Find(name)) PartBase::DropInactiveChildren(digits->gameObject());
}

void PartEndStep::Init() {
  SetLayer(layerEnum);
  Transform* root = transform();
  if (Transform* trigger = root->Find("trigger")) m_trigger = trigger->gameObject();
  Transform* other = root->Find("other");
  GameObject* number = other ? FindDeep(other, "number") : nullptr;
  GameObject* steps[4] = {};
  for (int k = 0; k < 4; ++k)
    if (Transform* t = other ? other->Find("step_" + std::to_string(k + 1)) : nullptr) steps[k] = t->gameObject();

  const Vector3 start{0, 1, 20};
  // p, a and b advance together, one step at a time. The labels run 1 1, 1 2 and so on to 1 9,
  // then 2 0, because b goes back to 0 and a rises when b would reach 10.
  Vector3 p = start;
  int a = 1, b = 1;
  m_lst.clear();
  if (other) {
    for (int i = 0; i < kSteps; ++i) {
      if (number) {
        GameObject* label = Instantiate(number, other);
        label->transform()->SetLocalPosition(p);
        SetNumberShow(label, a, b);
        DropUnusedDigits(label);
      }
      if (GameObject* step = steps[i % 4]) {
        GameObject* copy = Instantiate(step, other);
        copy->transform()->SetLocalPosition(p);
        m_lst.push_back(copy->transform()->position().z);
      } else {
        // With no step model the same point is converted to world space instead, so the list still
        // gets one z per step.
        m_lst.push_back(other->TransformPoint(p).z);
      }
      p += Vector3{0, 1, 1.5f};
      if (b + 1 >= 10) {
        a += 1;
        b = 0;
      } else {
        b += 1;
      }
    }
  }
  // One more threshold, 1 unit before the first step. TriggerFloor loads it as the first m_curZ,
  // so the first crossing counts just before the stairs and the second at step one.
  if (!m_lst.empty()) m_lst.push_front(m_lst.front() - 1);
  // p has moved by (0, 1, 1.5) per step, so the direction is about (0, 0.55, 0.83) however many
  // steps there are.
  m_dir = (p - start).normalized();
  for (GameObject* step : steps)
    if (step) step->SetActive(false);
  if (number) number->SetActive(false);
  // Runs last so that the cloned steps and labels get the layer too.
  SetLayerRecursively(gameObject(), LayerMask::NameToLayer("Obstacle"));
}

void PartEndStep::TriggerFloor() {
  m_Active = true;
  if (!m_lst.empty()) {
    m_curZ = m_lst.front();
    m_lst.pop_front();
  }
  if (::Player* player = Player()) {
    player->MoveEnd(15);
    player->EndStep(m_dir);
  }
}

void PartEndStep::Update() {
  if (!m_Active) return;
  ::Player* player = Player();
  // Handles one threshold per frame. A squad that passes two in a single frame is counted for the
  // second on the next frame.
  if (!player || player->transform()->position().z <= m_curZ) return;
  if (!m_lst.empty()) {
    m_curZ = m_lst.front();
    m_lst.pop_front();
  } else {
    // Beyond the last step: no further crossing to wait for.
    m_curZ = std::numeric_limits<float>::infinity();
  }
  bool more = player->OutMonster();
  m_multiple += 0.1f;
  player->m_multiple = m_multiple;
  Extension::Shake(Vibrator::Instance(), Vibration::SHORT);
  // The crossing on which OutMonster returns false still adds its 0.1; after it Update does
  // nothing more.
  if (!more) m_Active = false;
}
