#include "game/LevelTools/Autoplay.h"

#include <functional>

#include "engine/log/Debug.h"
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
        const AutoplayTap* tap = FindAutoplayTap(c->TypeName());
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
  if (m_options.steer) m_pilot.BeforeFrame();
  if (!m_options.taps || RunInProgress()) {
    m_waited = 0;
    return;
  }
  std::optional<Target> target = NextTarget();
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

}
