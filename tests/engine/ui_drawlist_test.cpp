// The draw list is built when asked for: asked again without changes it is
// the same list; rebuilt over the slots of an earlier list it equals one
// built from nothing; and what the window draws after a frame carries the
// changes that frame's updates made, even when the list was already built
// earlier in the frame.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Runs `change` once, in its first update, right after asking for the draw
// list (as code that hit-tests in the middle of a frame does).
class ChangeAfterAsking : public Behaviour {
  TOLVAN_COMPONENT(ChangeAfterAsking, Behaviour)
 public:
  std::function<void()> change;
  size_t itemsSeen = 0;
  void Update() override {
    if (!change) return;
    itemsSeen = UIDrawList::Current().items().size();
    auto c = std::move(change);
    change = nullptr;
    c();
  }
};

// Everything an item holds, as text, so two lists compare field by field.
std::string Describe(const UIDrawItem& it) {
  std::ostringstream s;
  s.precision(9);
  auto v2 = [&](Vector2 v) { s << '(' << v.x << ',' << v.y << ')'; };
  auto rect = [&](const Rect& r) { s << '[' << r.x << ',' << r.y << ',' << r.width << ',' << r.height << ']'; };
  auto color = [&](const Color& c) { s << '<' << c.r << ',' << c.g << ',' << c.b << ',' << c.a << '>'; };
  s << (it.gameObject ? it.gameObject->name : "?") << (it.kind == UIDrawItem::Kind::Text ? " text" : " mesh")
    << " graphic=" << it.graphic.get() << " layer=" << it.layerSortingOrder << " raycast=" << it.raycastTarget
    << " quad=";
  for (Vector2 q : it.quad) v2(q);
  s << " clipped=" << it.clipped;
  rect(it.clipRect);
  s << " material=" << it.material.get() << " texture=" << it.texture.get() << " vertices=" << it.vertices.size();
  for (const UIVertex& v : it.vertices) {
    v2(v.position);
    v2(v.uv);
    color(v.color);
  }
  s << " font=" << it.font.get() << " size=" << it.fontSize << " scale=" << it.screenScale << " color=";
  color(it.color);
  s << " lines=" << it.lines.size();
  for (const TextLine& l : it.lines) {
    s << " '" << l.text << "'";
    rect(l.rect);
    s << l.baseline;
  }
  s << " origin=";
  v2(it.origin);
  v2(it.axisX);
  v2(it.axisY);
  return s.str();
}

std::vector<std::string> Snapshot(const UIDrawList& list) {
  std::vector<std::string> out;
  for (const UIDrawItem& it : list.items()) out.push_back(Describe(it));
  return out;
}

std::vector<std::string> Names(const UIDrawList& list) {
  std::vector<std::string> out;
  for (const UIDrawItem& it : list.items()) out.push_back(it.gameObject ? it.gameObject->name : "?");
  return out;
}

class UIDrawListTest : public tolvan::test::UITest {
 protected:
  Text* Label(const std::string& name, Transform* parent, const std::string& text) {
    Text* t = Widget(name, parent, {400, 120})->gameObject()->AddComponent<Text>();
    t->fontSize = 32;
    t->SetText(text);
    return t;
  }
};

}  // namespace

TEST_F(UIDrawListTest, AskedTwiceWithoutChangesTheListIsTheSame) {
  ImageWidget("A", nullptr, {300, 300}, {0, 300});
  Label("ALabel", nullptr, "a label long enough to need room of its own");
  RunFrames(1);
  const UIDrawList& first = UIDrawList::Current();
  const auto snapshot = Snapshot(first);
  const UIDrawItem* data = first.items().data();
  ASSERT_EQ(snapshot.size(), 2u);
  const UIDrawList& again = UIDrawList::Current();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.items().data(), data);
  EXPECT_EQ(Snapshot(again), snapshot);
  // Marked out of date without a change in between, it is rebuilt the same.
  UISystem::Refresh();
  EXPECT_EQ(Snapshot(UIDrawList::Current()), snapshot);
}

TEST_F(UIDrawListTest, ARebuildOverTheSlotsOfAnEarlierListEqualsOneBuiltFromNothing) {
  // Layers that sort differently from the visit order (a popup above, a
  // backdrop below the screen), and images and labels mixed, so that slots
  // are reordered and later taken by items of the other kind.
  Image* a = ImageWidget("A", nullptr, {300, 300}, {0, 500});
  Text* aLabel = Label("ALabel", a->transform(), "the first label, long enough to need room");
  Image* popup = ImageWidget("Popup", a->transform(), {200, 200}, {0, -100});
  Label("PopupLabel", popup->transform(), "popup");
  Canvas* popupCanvas = popup->gameObject()->AddComponent<Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 10;
  Image* b = ImageWidget("B", nullptr, {300, 300}, {0, -500});
  Text* bLabel = Label("BLabel", nullptr, "b");
  Image* behind = ImageWidget("Behind", nullptr, {1080, 1920});
  Canvas* behindCanvas = behind->gameObject()->AddComponent<Canvas>();
  behindCanvas->overrideSorting = true;
  behindCanvas->sortingOrder = -5;

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"as built", [] {}, {"Behind", "A", "ALabel", "B", "BLabel", "Popup", "PopupLabel"}},
      {"a label in the middle hidden", [&] { aLabel->gameObject()->SetActive(false); },
       {"Behind", "A", "B", "BLabel", "Popup", "PopupLabel"}},
      {"and shown again", [&] { aLabel->gameObject()->SetActive(true); },
       {"Behind", "A", "ALabel", "B", "BLabel", "Popup", "PopupLabel"}},
      {"the popup's layer sorted below everything", [&] { popupCanvas->sortingOrder = -10; },
       {"Popup", "PopupLabel", "Behind", "A", "ALabel", "B", "BLabel"}},
      {"the popup drawn with its parent", [&] { popupCanvas->overrideSorting = false; },
       {"Behind", "A", "ALabel", "Popup", "PopupLabel", "B", "BLabel"}},
      {"a label with longer text", [&] { bLabel->SetText("now a much longer text that wraps onto lines"); },
       {"Behind", "A", "ALabel", "Popup", "PopupLabel", "B", "BLabel"}},
      {"a screen removed", [&] { DestroyImmediate(a->gameObject()); }, {"Behind", "B", "BLabel"}},
      {"and one added", [&] { ImageWidget("C", b->transform(), {50, 50}); }, {"Behind", "B", "C", "BLabel"}},
  };
  RunFrames(1);
  for (const Case& c : cases) {
    c.change();
    UISystem::Refresh();
    const auto reused = Snapshot(UIDrawList::Current());
    EXPECT_EQ(Names(UIDrawList::Current()), c.order) << c.name;
    // Once more over its own slots (a reordered list is put back first).
    UIDrawList::Rebuild();
    EXPECT_EQ(Snapshot(UIDrawList::Current()), reused) << c.name;
    UIDrawList::Clear();
    UIDrawList::Rebuild();
    EXPECT_EQ(Snapshot(UIDrawList::Current()), reused) << c.name << ": differs from a list built from nothing";
  }
}

TEST_F(UIDrawListTest, TheWindowDrawsTheChangesOfTheFramesUpdates) {
  struct Drawn {
    bool seen = false;
    Vector2 centre{};
    Color color{};
  };
  struct Case {
    const char* name;
    std::function<void(Image* dot)> change;
    bool drawn;
    Vector2 centre;
    Color color;
  };
  const Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
  const Case cases[] = {
      {"moved", [](Image* d) { d->rectTransform()->SetAnchoredPosition({200, 300}); }, true, {740, 1260}, white},
      {"recoloured", [&](Image* d) { d->color = red; }, true, {540, 960}, red},
      {"hidden", [](Image* d) { d->gameObject()->SetActive(false); }, false, {}, {}},
      {"replaced by a new one",
       [this](Image* d) {
         DestroyImmediate(d->gameObject());
         ImageWidget("Dot", nullptr, {100, 100}, {-300, 0});
       },
       true, {240, 960}, white},
  };
  for (const Case& c : cases) {
    Image* dot = ImageWidget("Dot", nullptr, {100, 100});
    RunFrames(1);
    // Reads the list after the render step, as the window backend does.
    Drawn drawn;
    int hook = FrameLoop::AddHook(FrameStage::Render, [&drawn] {
      drawn = {};
      for (const UIDrawItem& it : UIDrawList::Current().items())
        if (it.gameObject && it.gameObject->name == "Dot") {
          drawn.seen = true;
          drawn.centre = (it.quad[0] + it.quad[2]) * 0.5f;
          drawn.color = it.vertices.empty() ? Color{} : it.vertices[0].color;
        }
    });
    auto* changer = GameObject::Create("Changer")->AddComponent<ChangeAfterAsking>();
    changer->change = [&c, dot] { c.change(dot); };
    RunFrames(1);
    FrameLoop::RemoveHook(hook);
    EXPECT_EQ(changer->itemsSeen, 1u) << c.name << ": the list was built before the change";
    EXPECT_EQ(drawn.seen, c.drawn) << c.name;
    if (c.drawn) {
      EXPECT_NEAR(drawn.centre.x, c.centre.x, 1e-2f) << c.name;
      EXPECT_NEAR(drawn.centre.y, c.centre.y, 1e-2f) << c.name;
      EXPECT_EQ(drawn.color, c.color) << c.name;
    }
    DestroyImmediate(changer->gameObject());
    for (Transform* t : std::vector<Transform*>(root->children().begin(), root->children().end()))
      DestroyImmediate(t->gameObject());
  }
}
