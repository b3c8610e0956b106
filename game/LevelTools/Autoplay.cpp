#include "game/LevelTools/Autoplay.h"

#include <functional>

#include "core/User.h"
#include "engine/log/Debug.h"
#include "engine/net/Http.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameLevelMgr.h"
#include "game/LevelTools/AutoplayTaps.h"
#include "ui/UIRoot.h"
#include "units/Player.h"

using namespace engine;

namespace {
// The first showing descendant named `name` (depth first, in child order).
GameObject* FindShowing(Transform* root, std::string_view name) {
  for (Transform* child : root->children()) {
    if (!child->alive() || !child->gameObject()->activeInHierarchy()) continue;
    if (child->gameObject()->name == name) return child->gameObject();
    if (GameObject* found = FindShowing(child, name)) return found;
  }
  return nullptr;
}

// Whether a tap at `at` lands on the button (or on one of its children).
bool Uncovered(GameObject* button, Vector2 at) {
  RaycastResult hit = EventSystem::current().Raycast(at);
  for (GameObject* g = hit.gameObject; g; g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr)
    if (g == button) return true;
  return false;
}

bool Pressable(GameObject* go) {
  Button* b = go->GetComponent<Button>();
  return !b || b->IsInteractable();
}

// Whether a screen of this class shows anywhere below the screen root.
bool ScreenShowing(Transform* root, std::string_view screenClass) {
  for (Transform* child : root->children()) {
    if (!child->alive() || !child->gameObject()->activeInHierarchy()) continue;
    for (const auto& c : child->gameObject()->components())
      if (c->alive() && c->TypeName() == screenClass) return true;
    if (ScreenShowing(child, screenClass)) return true;
  }
  return false;
}

// Seconds a visit's screen may take to appear after its opener was tapped.
constexpr float kOpenTimeout = 3.0f;

}  // namespace

std::optional<Vector2> Autoplay::ScreenPoint(GameObject* go) {
  auto* rt = dynamic_cast<RectTransform*>(go->transform());
  Canvas* canvas = Canvas::Of(go);
  if (!rt || !canvas) return std::nullopt;
  auto corners = rt->GetWorldCorners();
  Vector3 centre = (corners[0] + corners[2]) * 0.5f;
  return canvas->WorldToScreenPoint(centre);
}

std::optional<Vector2> Autoplay::UncoveredPoint(GameObject* widget) {
  auto* rt = dynamic_cast<RectTransform*>(widget->transform());
  Canvas* canvas = Canvas::Of(widget);
  if (!rt || !canvas) return std::nullopt;
  // The middle first, then the rest of a 3 x 3 grid over the widget: a
  // panel over part of a wide tap area leaves the rest of it to tap.
  auto corners = rt->GetWorldCorners();
  const float at[] = {0.5f, 1.0f / 6, 5.0f / 6};
  for (float fy : at)
    for (float fx : at) {
      Vector3 world = corners[0] + (corners[3] - corners[0]) * fx + (corners[1] - corners[0]) * fy;
      Vector2 point = canvas->WorldToScreenPoint(world);
      if (Uncovered(widget, point)) return point;
    }
  return std::nullopt;
}

Autoplay::Autoplay(HeadlessPlatform& pointer, Options options)
    : m_pointer(pointer), m_options(options), m_pilot(pointer) {}

bool Autoplay::RunInProgress() const {
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  Player* player = mgr ? mgr->Own.get() : nullptr;
  UnitData* data = player ? player->Data() : nullptr;
  return data && data->State != PlayerState::None;
}

std::optional<Autoplay::Target> Autoplay::NextTarget() {
  return NextTarget([](std::string_view screenClass, const void*) { return FindAutoplayTap(screenClass); }, nullptr);
}

std::optional<Autoplay::Target> Autoplay::NextTarget(TapLookup lookup, const void* context) {
  UIRoot* root = UIRoot::Existing();
  if (!root) return std::nullopt;
  // The topmost showing screen of the table: the highest drawing layer,
  // then the latest in drawing order.
  std::optional<Target> best;
  int bestLayer = 0;
  std::function<void(Transform*)> visit = [&](Transform* t) {
    for (Transform* child : t->children()) {
      if (!child->alive() || !child->gameObject()->activeInHierarchy()) continue;
      GameObject* go = child->gameObject();
      for (const auto& c : go->components()) {
        if (!c->alive()) continue;
        const AutoplayTap* tap = lookup(c->TypeName(), context);
        if (!tap) continue;
        Canvas* canvas = Canvas::Of(go);
        int layer = canvas ? canvas->layerSortingOrder() : 0;
        if (best && layer < bestLayer) break;
        Target target;
        target.screen = go;
        target.screenClass = c->TypeName();
        for (std::string_view name : tap->buttons)
          if (GameObject* button = FindShowing(child, name); button && Pressable(button)) {
            target.button = button;
            break;
          }
        best = target;
        bestLayer = layer;
        break;
      }
      visit(child);
    }
  };
  visit(root->transform());
  if (best && best->button)
    if (auto at = ScreenPoint(best->button)) best->position = *at;
  return best;
}

void Autoplay::Queue(InputEvent::Kind kind, Vector2 at, long inFrames) {
  InputEvent e;
  e.kind = kind;
  e.position = at;
  e.frame = Time::frameCount() + inFrames;
  m_pointer.Queue(e);
}

void Autoplay::BeforeFrame() {
  // The tour's end is the end of the game: nothing more is played.
  if (m_finished) return;
  if (m_options.steer) m_pilot.BeforeFrame();
  if (!m_options.taps || RunInProgress()) {
    m_waited = 0;
    return;
  }
  // A careful player waits for the game's answer before tapping on: a screen
  // waiting for the back end still shows the button it was tapped on.
  // Headless frames outrun the back end's real time, so the player waits
  // for the requests themselves, then looks at the screen anew.
  if (Http::InFlight() > 0) {
    m_waited = 0;
    return;
  }
  FollowVisit();
  auto tourTap = [](std::string_view c, const void* self) { return static_cast<const Autoplay*>(self)->TourTap(c); };
  std::optional<Target> target = m_options.tour.empty() ? NextTarget() : NextTarget(tourTap, this);
  // The tour's end: the main screen of a normal level with nothing on it.
  if (target && target->screenClass == "MainUI" && StopDue() && !CurrentStop()->visit) {
    Debug::Log("autoplay tour: quit");
    ++m_stop;
    m_finished = true;
    return;
  }
  if (!target || !target->button) {
    m_seenScreen = nullptr;
    m_waited = 0;
    return;
  }
  // A new screen or button on top: look at it for a moment first.
  if (target->screen != m_seenScreen.get() || target->button != m_seenButton.get()) {
    m_seenScreen = target->screen;
    m_seenButton = target->button;
    m_waited = 0;
    return;
  }
  m_waited += Time::unscaledDeltaTime();
  if (m_waited < kSettleSeconds) return;
  m_waited = 0;
  // Something drawn over the button (an ad, another screen) would take the
  // tap: a careful player taps a part that shows, or waits until it has gone.
  std::optional<Vector2> point = UncoveredPoint(target->button);
  if (!point) return;
  target->position = *point;
  // A finger left down by the steering goes up first; then a tap.
  Queue(InputEvent::Kind::Up, target->position, 1);
  Queue(InputEvent::Kind::Down, target->position, 2);
  Queue(InputEvent::Kind::Up, target->position, 4);
  ++m_taps;
  m_lastTapped = target->screenClass + "/" + target->button->name;
  Debug::Log("autoplay taps " + m_lastTapped);
  Tapped(*target);
}

bool Autoplay::StopDue() const {
  const AutoplayTourStop* stop = CurrentStop();
  if (!stop || m_opened || m_finished) return false;
  GameLevelMgr* mgr = GameLevelMgr::Existing();
  User* user = User::Existing();
  return mgr && mgr->GeneralLevel() && user && user->Data().level >= stop->atLevel;
}

const AutoplayTap* Autoplay::TourTap(std::string_view screenClass) const {
  const AutoplayTourStop* stop = CurrentStop();
  const AutoplayVisit* visit = stop ? stop->visit : nullptr;
  if (visit && m_opened) {
    if (screenClass == visit->screenClass) {
      // The actions not yet behind, then the way out; nothing once left.
      m_tourTap = {screenClass, {}};
      if (m_actionsDone <= visit->actions.size()) {
        m_tourTap.buttons.assign(visit->actions.begin() + static_cast<long>(m_actionsDone), visit->actions.end());
        m_tourTap.buttons.push_back(visit->leave);
      }
      return &m_tourTap;
    }
    // Until the visit's screen shows, its opener has been tapped: no start.
    if (screenClass == "MainUI" && !m_shown) {
      m_tourTap = {screenClass, {}};
      return &m_tourTap;
    }
  }
  if (screenClass == "MainUI" && StopDue()) {
    m_tourTap = {screenClass, {}};
    if (visit) m_tourTap.buttons.push_back(visit->opener);
    return &m_tourTap;
  }
  return FindAutoplayTap(screenClass);
}

void Autoplay::FollowVisit() {
  const AutoplayTourStop* stop = CurrentStop();
  if (!stop || !stop->visit || !m_opened) return;
  UIRoot* root = UIRoot::Existing();
  if (root && ScreenShowing(root->transform(), stop->visit->screenClass)) {
    m_shown = true;
    return;
  }
  if (!m_shown) {
    m_openWait += Time::unscaledDeltaTime();
    if (m_openWait < kOpenTimeout) return;
    Debug::LogWarning("autoplay tour: " + stop->Name() + " did not open; the tour goes on");
  } else {
    Debug::Log("autoplay tour: " + stop->Name() + " done");
  }
  ++m_stop;
  m_opened = m_shown = false;
  m_actionsDone = 0;
}

void Autoplay::Tapped(const Target& target) {
  const AutoplayTourStop* stop = CurrentStop();
  const AutoplayVisit* visit = stop ? stop->visit : nullptr;
  if (!visit) return;
  const std::string_view button = target.button->name;
  if (!m_opened && target.screenClass == "MainUI" && button == visit->opener) {
    Debug::Log("autoplay tour: " + stop->Name());
    m_opened = true;
    m_shown = false;
    m_openWait = 0;
    m_actionsDone = 0;
    return;
  }
  if (!m_opened || target.screenClass != visit->screenClass) return;
  for (size_t i = m_actionsDone; i < visit->actions.size(); ++i)
    if (visit->actions[i] == button) {
      m_actionsDone = i + 1;
      return;
    }
  if (button == visit->leave) m_actionsDone = visit->actions.size() + 1;
}
