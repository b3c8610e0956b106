/*
 * Runs one round of a swinging-pointer lottery. OnShow stores the caller's callback and releases
 * the pointer, which Update swings until a press calls OnOver. The CountDown routine then turns
 * the stopped angle into a field, pulses its label, waits, and passes the prize on. m_pause keeps
 * Update idle before the first OnShow and after a stop.
 */
#include "ui/LotteryUI.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(LotteryUI)

void LotteryUI::Awake() {
  if (Transform* arrows = transform()->Find("Arrows")) m_Arrows = arrows;
}

int LotteryUI::FieldIndex(float angle) {
  // The comparisons are strict, so 10 falls in field 1, -7 in field 2 and -16.4 in field 3.
  if (angle > 10) return 0;
  if (angle > -7) return 1;
  if (angle > -16.4f) return 2;
  return 3;
}

Text* LotteryUI::fieldText(int index) const {
  if (index < 0 || index >= static_cast<int>(m_textArr.size())) return nullptr;
  return m_textArr[static_cast<size_t>(index)].get();
}

void LotteryUI::OnShow(Vector3 /*pos*/, std::function<void(int)> callFun) {
  m_callFun = std::move(callFun);
  m_forward = true;
  m_pause = false;
  gameObject()->SetActive(true);
  if (Transform* arrows = m_Arrows.get()) arrows->SetLocalRotation(Quaternion::identity());
  m_vect = {};
  if (m_textArr.empty())
    for (int i = 1; i <= 4; ++i) {
      Transform* t = transform()->Find("LotteryBtn/Text_" + std::to_string(i));
      // A label that is not found is stored as null, which keeps the list index equal to the field
      // index.
      m_textArr.emplace_back(t ? t->gameObject()->GetComponent<Text>() : nullptr);
    }
  // A count-down left from an earlier opening would otherwise pay into the new callback and close
  // the panel.
  StopCoroutine(m_countDown);
}

void LotteryUI::Update() {
  if (m_pause) return;
  if (Input::GetMouseButtonDown(0)) {
    OnOver();
    return;
  }
  // The direction flips on the frame after the limit is passed, so the angle can overshoot 35 by
  // one step.
  if (m_angle >= kMaxAngle) m_forward = false;
  else if (m_angle <= -kMaxAngle) m_forward = true;
  m_angle += (m_forward ? 1.0f : -1.0f) * m_speed * Time::deltaTime();
  m_vect = {0, 0, m_angle};
  if (Transform* arrows = m_Arrows.get()) arrows->SetLocalEulerAngles(m_vect);
}

void LotteryUI::OnOver() {
  m_pause = true;
  m_countDown = StartCoroutine(CountDown());
}

Routine LotteryUI::CountDown() {
  int index = FieldIndex(m_angle);
  m_mySequence.Kill();
  if (Text* text = fieldText(index)) {
    Transform* t = text->transform();
    // A killed pulse may have left the label enlarged.
    t->SetLocalScale({1, 1, 1});
    m_mySequence = tw::NewSequence();
    // Five loops of 0.2 s take 1 s, which ends before the 1.2 s wait does.
    m_mySequence.Append(tw::DoScale(t, 1.3f, 0.1f)).Append(tw::DoScale(t, 1.0f, 0.1f)).SetLoops(5);
  }
  co_await WaitForSeconds(kWaitBeforePrize);
  int prize = 0;
  if (index < static_cast<int>(m_countArr.size())) {
    prize = m_countArr[static_cast<size_t>(index)];
  } else {
    // A template with fewer than four prizes pays nothing for the missing field.
    Debug::LogError("LotteryUI: no prize value for field " + std::to_string(index) + " (" +
                    std::to_string(m_countArr.size()) + " prize values)");
  }
  if (m_callFun) m_callFun(prize);
  gameObject()->SetActive(false);
}
