/*
 * Mirrors the ad service's state in widgets. Sync reads the presented ad and the view list, has
 * Create build the canvas object once there is something to draw, and passes both to Show, which
 * reuses, makes or destroys widgets to match. Taps go the other way: the buttons only call
 * AdMediation, and the result becomes visible in a later Sync. g_instance links the calls; Create
 * sets it and OnDestroy clears it.
 */
#include "engine/ads/AdPlaceholders.h"

#include <cmath>
#include <memory>

#include "engine/ads/AdMediation.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(AdPlaceholders)

namespace {

Ref<AdPlaceholders> g_instance;

GameObject* Widget(const char* name, Transform* parent) {
  GameObject* go = GameObject::CreateWith(name, std::make_unique<RectTransform>());
  go->transform()->SetParent(parent, false);
  return go;
}

RectTransform* RectOf(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

void Stretch(GameObject* go) {
  RectTransform* rt = RectOf(go);
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetAnchoredPosition({0, 0});
}

Text* Label(GameObject* go, const std::string& text, int size, TextAnchor anchor) {
  Text* t = go->AddComponent<Text>();
  t->font = Resources::Load<Font>("DejaVuSans-Bold");
  t->fontSize = size;
  t->alignment = anchor;
  t->color = Color::white();
  // The label of a button or box is stretched over it and would otherwise take the tap meant for
  // it.
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

// Labels lay their text out again on every change; most frames change nothing.
void SetTextIfChanged(Text* t, const std::string& value) {
  if (t && t->text() != value) t->SetText(value);
}

}  // namespace

AdPlaceholders* AdPlaceholders::Existing() { return g_instance.get(); }

AdPlaceholders* AdPlaceholders::Create() {
  GameObject* go = GameObject::CreateWith("AdPlaceholders", std::make_unique<RectTransform>());
  DontDestroyOnLoad(go);
  auto* scaler = go->AddComponent<CanvasScaler>();
  // 1 follows the height alone, so sizes keep their share of the screen height on any aspect
  // ratio: a 150-unit banner takes 150/1920, about 7.8 %.
  scaler->matchWidthOrHeight = 1;
  auto* canvas = go->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = kSortingOrder;
  canvas->UpdatePlacement();
  auto* p = go->AddComponent<AdPlaceholders>();
  g_instance = p;
  p->Build();
  return p;
}

// Later children draw on top, so the background comes first and the close button last. The cover
// starts inactive; Show turns it on.
void AdPlaceholders::Build() {
  GameObject* cover = Widget("FullScreenAd", transform());
  Stretch(cover);
  Image* bg = cover->AddComponent<Image>();
  bg->color = Color(0.08f, 0.08f, 0.12f, 1);  // opaque: the game below takes no taps
  GameObject* title = Widget("Title", cover->transform());
  Stretch(title);
  title_ = Label(title, "Advertisement", 72, TextAnchor::MiddleCenter);
  GameObject* count = Widget("Countdown", cover->transform());
  RectTransform* crt = RectOf(count);
  crt->SetAnchors({0, 1}, {0, 1});
  // Anchor and pivot share the top-left corner and y points up, so {40, -40} is 40 units in and 40
  // down.
  crt->SetPivot({0, 1});
  crt->SetSizeDelta({400, 120});
  crt->SetAnchoredPosition({40, -40});
  countdown_ = Label(count, "", 56, TextAnchor::UpperLeft);
  GameObject* close = Widget("CloseButton", cover->transform());
  RectTransform* xrt = RectOf(close);
  xrt->SetAnchors({1, 1}, {1, 1});
  xrt->SetPivot({1, 1});
  xrt->SetSizeDelta({kCloseSize, kCloseSize});
  xrt->SetAnchoredPosition({-40, -40});
  Image* xbg = close->AddComponent<Image>();
  xbg->color = Color(0.3f, 0.3f, 0.35f, 1);
  close_ = close->AddComponent<Button>();
  close_->onClick.AddListener([] { AdMediation::ClosePresented(); });
  GameObject* x = Widget("X", close->transform());
  Stretch(x);
  Label(x, "X", 72, TextAnchor::MiddleCenter);
  fullScreen_ = cover;
  cover->SetActive(false);
}

// A view that is hidden or still loading keeps an inactive box in boxes_, which counts as none
// here.
GameObject* AdPlaceholders::ViewBox(AdFormat format, const std::string& adUnitId) const {
  for (const auto& b : boxes_)
    if (b.format == format && b.unit == adUnitId && b.object && b.object->activeSelf()) return b.object.get();
  return nullptr;
}

void AdPlaceholders::Show(const PresentedAd* ad, const std::vector<AdViewState>& views) {
  // Views first, so the full-screen cover (the last child) draws above them.
  std::vector<Box> kept;
  // Format and unit together identify a box, so one unit id used as both Banner and MRec gets two.
  // A match is reused, and hiding a view does not rebuild its widgets.
  for (const auto& v : views) {
    Box box{v.format, v.adUnitId, nullptr};
    for (auto& b : boxes_)
      if (b.format == v.format && b.unit == v.adUnitId && b.object) box.object = b.object;
    if (!box.object) {
      GameObject* go = Widget(v.format == AdFormat::Banner ? "Banner" : "MRec", transform());
      RectTransform* rt = RectOf(go);
      bool banner = v.format == AdFormat::Banner;
      Vector2 size = banner ? Vector2{kBannerWidth, kBannerHeight} : Vector2{kMRecWidth, kMRecHeight};
      // y serves as both anchor and pivot, which keeps the box inside the canvas with no offset:
      // at 1 the box's top edge lies on the canvas top, at 0 its bottom edge on the canvas bottom.
      float y = v.position == AdViewPosition::TopCenter ? 1.0f : v.position == AdViewPosition::Centered ? 0.5f : 0.0f;
      rt->SetAnchors({0.5f, y}, {0.5f, y});
      rt->SetPivot({0.5f, y});
      rt->SetSizeDelta(size);
      rt->SetAnchoredPosition({0, 0});
      go->AddComponent<Image>();
      Button* click = go->AddComponent<Button>();
      // Copied because the click handler outlives v, a reference into the caller's list.
      AdFormat f = v.format;
      std::string unit = v.adUnitId;
      click->onClick.AddListener([f, unit] { AdMediation::ClickView(f, unit); });
      GameObject* label = Widget("Label", go->transform());
      Stretch(label);
      Label(label, banner ? "Banner ad" : "MREC ad", banner ? 48 : 64, TextAnchor::MiddleCenter);
      box.object = go;
    }
    // Zero alpha, as in the default Color::clear(), means no colour was chosen, and the box turns
    // grey.
    if (Image* img = box.object->GetComponent<Image>())
      img->color = v.background.a > 0 ? v.background : Color(0.35f, 0.35f, 0.4f, 1);
    box.object->SetActive(v.visible && v.loaded);
    kept.push_back(box);
  }
  // Boxes that no view claimed are destroyed. With old boxes A and B and only A's view left, kept
  // holds A and B goes. This has to run before kept replaces boxes_, the only list of the old
  // ones.
  for (auto& b : boxes_) {
    bool stays = false;
    for (auto& k : kept) stays = stays || k.object == b.object;
    if (!stays && b.object) Destroy(b.object.get());
  }
  boxes_ = std::move(kept);

  GameObject* cover = fullScreen_.get();
  if (!cover) return;
  cover->SetActive(ad != nullptr);
  if (!ad) return;
  // Boxes made since the last call were added after the cover and would draw over it.
  cover->transform()->SetAsLastSibling();
  SetTextIfChanged(title_.get(), ad->format == AdFormat::Rewarded ? "Rewarded ad" : "Advertisement");
  std::string count;
  // Rounded up, so 4.2 s left reads "5", 0.3 s reads "1" and "0" never appears. At the end a
  // rewarded ad says "Reward earned", going by the time left, and an interstitial's label goes
  // blank.
  if (!ad->appeared) count = "Loading…";
  else if (ad->remaining() > 0) count = std::to_string(static_cast<int>(std::ceil(ad->remaining())));
  else if (ad->format == AdFormat::Rewarded) count = "Reward earned";
  SetTextIfChanged(countdown_.get(), count);
}

void AdPlaceholders::Sync() {
  const PresentedAd* ad = AdMediation::Presented();
  std::vector<AdViewState> views = AdMediation::Views();
  AdPlaceholders* p = g_instance.get();
  if (!p) {
    if (!ad && views.empty()) return;  // nothing to draw: no object yet
    p = Create();
  }
  // Also needed when nothing is shown any more: this call hides the cover and removes the last
  // boxes.
  p->Show(ad, views);
}

void AdPlaceholders::OnDestroy() {
  // An older object destroyed late must not clear the handle of its successor.
  if (g_instance.get() == this) g_instance.reset();
}

}  // namespace engine
