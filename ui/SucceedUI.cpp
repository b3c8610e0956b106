/*
 * Show fills the panel for a finished run and starts the diamond flight, the arrow swing and the
 * delay of the cancel button. OnFly clears m_isClose and FlyEnd sets it again once the diamonds
 * land; until then OnLook and OnCancel ignore presses. The first accepted press sets m_left, which
 * blocks further presses until the next Show. The arrow's position drives UpdateMultiple, and the
 * m_videoAddMoney it computes is paid only after a watched video. Hide stops the swing and
 * deactivates the object, which can be shown again.
 */
#include "ui/SucceedUI.h"

#include <cmath>
#include <string>

#include "chain/api/NFTServer.h"
#include "core/ReferencePool.h"
#include "core/SoundExtension.h"
#include "core/SoundMgr.h"
#include "core/User.h"
#include "core/VideoAdGate.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/random/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UITween.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "ui/ActiveSkinUI.h"
#include "ui/ActiveUI.h"
#include "ui/SpriteArray.h"
#include "ui/UIRoot.h"
#include "units/PostEffectGray.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(SucceedUI)

namespace {
// Gives null both when the path is missing and when the object has no T, so callers need a single
// check.
template <class T>
T* WidgetAt(Transform* root, std::string_view path) {
  Transform* t = root->Find(path);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
// Uses nothing of the panel, so it can run as a callback after the panel is hidden or destroyed.
void PostNextLevel() {
  auto* args = ReferencePool::Acquire<EventMsgArgs_EnterGame>();
  GameMain::Instance()->SendMessage(args->Fill(true, 0));
}
}  // namespace

// Upper bounds are inclusive: x = -140 gives 2, -100 gives 3, 0 gives 5, 100 gives 3 and 220 gives
// 2. The swing stays within -220 to 220, so it does not reach the 0 case.
int SucceedUI::MultipleAt(float x) {
  if (x <= -140) return 2;
  if (x <= -48) return 3;
  if (x <= 44) return 5;
  if (x <= 137) return 3;
  if (x <= 240) return 2;
  return 0;
}

int SucceedUI::ActiveIndex(int endGroupID, int endOldGroupID, int maxEndGroup) {
  // After the last group the counter starts again at 1; the icon is then the
  // group just completed rather than group 1, which was not unlocked now.
  if (endGroupID == 1 && maxEndGroup > 0 && endOldGroupID >= maxEndGroup) return maxEndGroup - 1;
  // Group IDs start at 1 and sprite indexes at 0: group 3 gives index 2. In the wrapped case
  // above, with 5 groups, an old ID of 5 and a new ID of 1 give index 4.
  return endGroupID - 1;
}

std::string SucceedUI::ProgressText(float cur, float total) {
  if (total <= 0) return "";
  // Rounds up, so any progress above zero shows at least 1%: 3 of 7 is 42.86 and shows "43%".
  return std::to_string(static_cast<int>(std::ceil(cur / total * 100))) + "%";
}

void SucceedUI::Awake() { Setup(); }

void SucceedUI::Setup() {
  // Both Awake and Show call this, in whichever order they come. The flag keeps the button
  // listeners from being added twice, which would run each handler twice per click.
  if (m_setUp) return;
  m_setUp = true;
  Transform* root = transform();
  if (!m_LookBtn) m_LookBtn = WidgetAt<Button>(root, "Top/LookBtn");
  if (!m_CancelBtn) m_CancelBtn = WidgetAt<Button>(root, "Top/CancelBtn");
  if (Transform* a = root->Find("Top/Multiple/Arrow")) m_arrow = dynamic_cast<RectTransform*>(a);
  m_rewardTxt = WidgetAt<Text>(root, "Top/DiamondImg/Txt");
  m_lookTxt = WidgetAt<Text>(root, "Top/LookBtn/Txt");
  if (Transform* res = root->Find("DiamondRes")) m_DiamondRes = res->gameObject();
  if (Button* look = m_LookBtn.get()) look->onClick.AddListener([this] { OnLook(); });
  if (Button* cancel = m_CancelBtn.get()) cancel->onClick.AddListener([this] { OnCancel(); });
}

// Falls back to the panel's own position when the path is missing, so a flight still has a start
// and an end.
Vector3 SucceedUI::WorldOf(const char* path) const {
  Transform* t = transform()->Find(path);
  return t ? t->position() : transform()->position();
}

void SucceedUI::Show(int value, int nipple) {
  (void)nipple;
  Setup();
  m_value = value;
  m_left = false;
  // The run's reward is in the balance already; keep it if the game stops here.
  User::Instance()->save();

  if (Button* cancel = m_CancelBtn.get()) cancel->gameObject()->SetActive(false);
  // Stops the timer of an earlier showing, which could otherwise reveal the cancel button before
  // this showing's delay is over.
  m_mySequence.Kill();
  Ref<Button> cancelRef = m_CancelBtn;
  m_mySequence = tw::NewSequence();
  m_mySequence.AppendInterval(kCancelDelay).AppendCallback([cancelRef] {
    if (Button* c = cancelRef.get()) c->gameObject()->SetActive(true);
  });

  // The copies are made on the first showing and reused later. They must exist before OnFly runs,
  // because OnFly sets m_isClose at once when it has nothing to move.
  if (m_Diamonds.empty()) {
    if (GameObject* res = m_DiamondRes.get()) {
      for (int i = 0; i < kDiamondCount; ++i) {
        GameObject* copy = Instantiate(res, transform());
        copy->SetActive(false);
        m_Diamonds.emplace_back(copy);
      }
      res->SetActive(false);
    }
  }

  // The panel is active before the flight so its widgets have their places.
  if (Transform* effect = transform()->Find("Top/effect_victory")) effect->gameObject()->SetActive(false);
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();

  UIRoot* root = UIRoot::Instance();
  OnFly(RectTransformUtility::WorldToScreenPoint(root->UICamera.get(), WorldOf("Top/DiamondImg")));
  if (Text* t = m_rewardTxt.get()) t->SetText("+" + std::to_string(value));

  if (RectTransform* arrow = m_arrow.get()) {
    arrow->SetAnchoredPosition({kArrowLeft, kArrowY});
    // No position within the swing gives 0, so the UpdateMultiple call below sees a change and
    // recomputes the bonus for the new value, even if the last showing ended on the same
    // multiplier.
    m_Multiple = 0;
    // The swing loops without end, so an old one still running would move the same arrow as the
    // new one.
    m_arrowSequence.Kill();
    tw::Sequence swing = tw::NewSequence();
    // One way takes 2 seconds, so a full cycle takes 4. The multiplier is worked out again on each
    // tween update.
    swing.Append(tw::DoAnchorPosX(arrow, kArrowRight, kArrowSwing).SetEase(tw::Ease::InOutQuart))
        .Append(tw::DoAnchorPosX(arrow, kArrowLeft, kArrowSwing).SetEase(tw::Ease::InOutQuart))
        .SetLoops(-1)
        .OnUpdate([this] { UpdateMultiple(); });
    m_arrowSequence = swing;
    UpdateMultiple();
  }

  CheckActiveUI();
  ActiveIcon();
  if (User::Instance()->Data().level == 2)
    if (ActiveSkinUI* skin = UIRoot::Instance()->LoadUI<ActiveSkinUI>("UI/ActiveSkinUI")) skin->Show();

  if (Transform* effect = transform()->Find("Top/effect_victory")) StartCoroutine(ShowVictoryEffect(effect));
}

void SucceedUI::UpdateMultiple() {
  RectTransform* arrow = m_arrow.get();
  if (!arrow) return;
  int m = MultipleAt(arrow->anchoredPosition().x);
  // The text and the bonus change only when the arrow crosses into a zone with another multiplier.
  if (m == m_Multiple) return;
  m_Multiple = m;
  // The base reward has already been paid, so the video adds just the rest. With a value of 30 and
  // multiplier 3 the bonus is 60, while the label shows the full "+90".
  m_videoAddMoney = m_value * (m_Multiple - 1);
  if (Text* t = m_lookTxt.get()) t->SetText("+" + std::to_string(m_videoAddMoney + m_value));
}

void SucceedUI::OnFly(Vector2 startPos) {
  UIRoot* root = UIRoot::Instance();
  Camera* cam = root->UICamera.get();
  RectTransform* canvas = root->rectTransform();
  Vector3 start{}, end{};
  // Both ends are projected onto the canvas plane, so the diamonds move in world space on the same
  // plane as the panel.
  RectTransformUtility::ScreenPointToWorldPointInRectangle(canvas, startPos, cam, start);
  Vector2 endScreen = RectTransformUtility::WorldToScreenPoint(cam, WorldOf("Top/FlyEndPos"));
  RectTransformUtility::ScreenPointToWorldPointInRectangle(canvas, endScreen, cam, end);
  // Canvas units to world units of the screen camera.
  const float unit = canvas ? canvas->lossyScale().x : 1;

  // Flights still running are stopped before m_count restarts, or their landings would be counted
  // towards the new flight.
  for (auto& s : m_Sequence) s.Kill();
  m_Sequence.clear();
  m_count = 0;
  m_isClose = false;
  for (auto& ref : m_Diamonds) {
    GameObject* d = ref.get();
    if (!d) continue;
    d->SetActive(true);
    d->transform()->SetPosition(start);
    // Each diamond first scatters by up to 50 canvas units per axis. At a unit of 0.01 that is at
    // most 0.5 world units.
    Vector3 scatter = start + Vector3{static_cast<float>(Random::Range(-50, 50)) * unit,
                                      static_cast<float>(Random::Range(-50, 50)) * unit, 0};
    Ref<GameObject> diamond(d);
    tw::Sequence s = tw::NewSequence();
    s.Append(tw::DoMove(d->transform(), scatter, Random::Range(0.1f, 0.4f)))
        .Append(tw::DoMove(d->transform(), end, 0.4f).OnComplete([this, diamond] {
          SoundExtension::PlaySound(SoundMgr::Instance(), "coin", false);
          if (GameObject* g = diamond.get()) g->SetActive(false);
          FlyEnd();
        }));
    m_Sequence.push_back(s);
  }
  // With no diamonds to land FlyEnd is never called, so the buttons are released here.
  if (m_Sequence.empty()) m_isClose = true;
}

// Called once per landed diamond; with ten diamonds the tenth call lets the buttons respond.
void SucceedUI::FlyEnd() {
  ++m_count;
  if (m_count < static_cast<int>(m_Diamonds.size())) return;
  // The sequences are finishing their last step; they end by themselves.
  m_Sequence.clear();
  m_isClose = true;
}

void SucceedUI::OnLook() {
  if (!m_isClose || m_left) return;
  // Set before the video opens, so neither button can start a second exit while it plays.
  m_left = true;
  // The video can outlast the panel, so the callback holds a Ref and checks it before touching any
  // member.
  Ref<SucceedUI> self(this);
  VideoAdGate::Open([self](bool watched) {
    SucceedUI* ui = self.get();
    if (!ui) return;
    if (watched) {
      GameData& data = User::Instance()->Data();
      data.AddMoney(ui->m_videoAddMoney);
      User::Instance()->save();
      auto* money = ReferencePool::Acquire<EventMsgArgs_Money>();
      GameMain::Instance()->SendMessage(money->Fill(data.money));
    }
    // Runs whether or not the video was watched: skipping it costs the bonus but still leads to
    // the next level.
    NFTServer::Instance()->GameResult(PostNextLevel);
    if (watched) ui->StartCoroutine(ui->StartFlyEffect());
    else ui->Hide();
  });
}

void SucceedUI::OnCancel() {
  if (!m_isClose || m_left) return;
  m_left = true;
  NFTServer::Instance()->GameResult(PostNextLevel);
  Hide();
}

Routine SucceedUI::StartFlyEffect() {
  UIRoot* root = UIRoot::Instance();
  OnFly(RectTransformUtility::WorldToScreenPoint(root->UICamera.get(), WorldOf("Top/LookBtn")));
  // Covers the longest flight: up to 0.4 seconds of scatter plus 0.4 seconds to the end point.
  co_await WaitForSeconds(0.8f);
  Hide();
}

void SucceedUI::Hide() {
  m_arrowSequence.Kill();
  m_arrowSequence = {};
  gameObject()->SetActive(false);
}

void SucceedUI::CheckActiveUI() {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  if (!mgr || !mgr->GeneralLevel()) return;
  const GameData& data = User::Instance()->Data();
  // A Total of 0 does not count as a completed group, although Cur would then satisfy the
  // comparison.
  const bool completed = mgr->Total > 0 && mgr->Cur >= mgr->Total;
  Debug::Log(std::string("  CheckActiveUI   ") + (completed ? "True" : "False") + " 索引  " +
             std::to_string(data.EndGroupID));
  if (!completed) return;
  if (!m_ActiveUI) m_ActiveUI = UIRoot::Instance()->LoadUI<ActiveUI>("UI/ActiveUI");
  if (ActiveUI* active = m_ActiveUI.get()) {
    active->Show();
    active->SetData(ActiveIndex(data.EndGroupID, data.EndOldGroupID, mgr->MaxEndGroup));
  }
}

void SucceedUI::ActiveIcon() {
  Transform* next = transform()->Find("Top/NextPlace");
  if (!next) return;
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  if (!mgr || !mgr->GeneralLevel()) {
    next->gameObject()->SetActive(false);
    return;
  }
  next->gameObject()->SetActive(true);
  // Guards against division by zero and caps the bar at full: 3 of 7 fills it to about 0.43.
  const float fill = mgr->Total > 0 ? std::min(1.0f, mgr->Cur / mgr->Total) : 0.0f;
  if (Transform* icon = next->Find("Icon")) {
    if (SpriteArray* sprites = icon->gameObject()->GetComponent<SpriteArray>()) sprites->SetIndex(mgr->NextActiveIndex);
    if (Image* img = icon->gameObject()->GetComponent<Image>()) {
      // Starts from empty so that the bar grows to its value on every showing.
      img->SetFillAmount(0);
      tw::DoFillAmount(img, fill, 0.2f);
    }
  }
  if (Text* txt = WidgetAt<Text>(next, "Txt")) txt->SetText(ProgressText(mgr->Cur, mgr->Total));
  if (Transform* di = next->Find("Di")) {
    if (SpriteArray* sprites = di->gameObject()->GetComponent<SpriteArray>()) sprites->SetIndex(mgr->NextActiveIndex);
    if (PostEffectGray* gray = di->gameObject()->GetComponent<PostEffectGray>()) gray->Gray(true);
  }
}

Routine SucceedUI::ShowVictoryEffect(Transform* tf) {
  // The effect may be destroyed during the wait, so it is held by a Ref and checked afterwards.
  Ref<Transform> effect(tf);
  co_await WaitForSeconds(0.1f);
  if (Transform* t = effect.get()) t->gameObject()->SetActive(true);
}
