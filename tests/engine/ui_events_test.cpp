// Pointer routing: the topmost raycast target takes the pointer; press,
// release, click and drag reach handlers on it or its ancestors.

#include <gtest/gtest.h>

#include <functional>

#include "engine/app/FrameLoop.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTriggerListener.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;

namespace {

// Plays pointer input into a small widget tree and checks which object reacted, through click
// counters, recorded events and hover queries. Input is queued for coming frame numbers, and the
// frames run afterwards deliver it, so a check is only meaningful once enough frames have run.
// Widgets are normally given one frame before their screen position is used. The helper components
// record events, watch the raw mouse input, or change the tree in the middle of a frame right
// after a hit test. That last one shows that a later press uses the new layout and not the one
// from the earlier hit test.
class UIEventsTest : public tolvan::test::UITest {
 protected:
  // The Image gives the button a graphic that the pointer can hit. Positions count from the centre
  // of the parent with y upwards, so {0, -400} on the 1080 x 1920 screen is the point (540, 560).
  // The counter is held by pointer and must outlive the clicks.
  Button* MakeButton(const std::string& name, Vector2 size, Vector2 pos, Transform* parent = nullptr, int* clicks = nullptr) {
    RectTransform* rt = Widget(name, parent, size, pos);
    rt->gameObject()->AddComponent<Image>();
    Button* b = rt->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // Queues the whole gesture first: down in the next frame, one move in each of the following
  // frames, up in the one after. With 5 steps that is 7 frames of input, and 8 frames are run.
  void Drag(Vector2 from, Vector2 to, int steps) {
    long f = Time::frameCount() + 1;
    PointerDown(from.x, from.y, f);
    for (int i = 1; i <= steps; ++i) {
      // The cast keeps the division from being done in integers, which would give 0 until the last
      // step.
      Vector2 p = from + (to - from) * (static_cast<float>(i) / steps);
      PointerMove(p.x, p.y, f + i);
    }
    PointerUp(to.x, to.y, f + steps + 1);
    RunFrames(steps + 3);
  }
};

// Records which pointer events reached it.
class Recorder : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                 public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  TOLVAN_COMPONENT(Recorder, Behaviour)
 public:
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData&) override {
    // Consecutive drags are logged once, so the expected log does not depend on how many steps a
    // gesture has.
    if (log.empty() || log.back() != "drag") log.push_back("drag");
  }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// Reads the game's input in its update, as the squad controller does.
class InputProbe : public Behaviour {
  TOLVAN_COMPONENT(InputProbe, Behaviour)
 public:
  int pressesSeen = 0;
  void Update() override {
    if (Input::GetMouseButtonDown(0)) ++pressesSeen;
  }
};

// Runs `change` once, in its first update, after a hit test (which builds
// the draw list as it is at that moment).
class ChangeAfterHitTest : public Behaviour {
  TOLVAN_COMPONENT(ChangeAfterHitTest, Behaviour)
 public:
  // Left empty, the component does nothing, so a test may create it and never set a change.
  std::function<void()> change;
  void Update() override {
    if (!change) return;
    (void)EventSystem::current().IsPointerOverGameObject();
    // Taken out of the member before the call, so it runs once, and the function stays alive in
    // the local even if the change destroys this component.
    auto c = std::move(change);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared for the check at
    // the top.
    change = nullptr;
    c();
  }
};

}  // namespace

TEST_F(UIEventsTest, ATapRunsTheClickHandlerOfTheButtonUnderIt) {
  int clicks = 0, others = 0;
  Button* ok = MakeButton("Ok", {300, 120}, {0, -400}, nullptr, &clicks);
  MakeButton("Other", {300, 120}, {0, 400}, nullptr, &others);
  RunFrames(1);
  TapAt(ScreenCentre(ok->rectTransform()));
  RunFrames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(others, 0);
  // A tap beside it, and a press that slides off before the release, do nothing.
  Tap(100, 100);
  RunFrames(3);
  // The release at y 1700 is above both buttons; the upper one ends at 1420. A press that ends off
  // its button must not click.
  Drag(ScreenCentre(ok->rectTransform()), {540, 1700}, 4);
  EXPECT_EQ(clicks, 1);
}

// The cover fills the screen and would take the tap in front of the button, unless its
// raycastTarget is off or its object is inactive.
TEST_F(UIEventsTest, AWidgetOnTopTakesThePointer) {
  struct Case {
    const char* name;
    bool coverRaycast;
    bool coverActive;
    int expectedClicks;
  };
  const Case cases[] = {
      {"covering image blocks the button", true, true, 0},
      {"a cover that lets the pointer through", false, true, 1},
      {"a hidden cover", true, false, 1},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    Button* b = MakeButton("Button", {300, 120}, {0, 0}, nullptr, &clicks);
    Image* cover = ImageWidget("Cover", nullptr, {1080, 1920});  // later sibling: drawn above
    cover->raycastTarget = c.coverRaycast;
    cover->gameObject()->SetActive(c.coverActive);
    RunFrames(1);
    TapAt(ScreenCentre(b->rectTransform()));
    RunFrames(3);
    EXPECT_EQ(clicks, c.expectedClicks) << c.name;
    // Both widgets go before the next case, or an old cover would block the new button.
    DestroyImmediate(b->gameObject());
    DestroyImmediate(cover->gameObject());
  }
}

// The icon has no handler of its own, so what hits it climbs to the panel, where the recorder
// sits.
TEST_F(UIEventsTest, EventsGoToTheNearestAncestorWithAHandler) {
  RectTransform* panel = Widget("Panel", nullptr, {600, 600});
  panel->gameObject()->AddComponent<Image>();
  Recorder* rec = panel->gameObject()->AddComponent<Recorder>();
  Image* icon = ImageWidget("Icon", panel, {100, 100});
  RunFrames(1);
  TapAt(ScreenCentre(icon->rectTransform()));
  RunFrames(3);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "up", "click"}));
  rec->log.clear();
  // The pointer ends at x 740, still inside the panel, which reaches from 240 to 840.
  Drag(ScreenCentre(icon->rectTransform()), ScreenCentre(icon->rectTransform()) + Vector2{200, 0}, 5);
  // The drag belongs to the same object, so its press still clicks on a
  // release over it (the pointer ended inside the panel).
  EXPECT_EQ(rec->log, (std::vector<std::string>{"down", "begin", "drag", "up", "click", "end"}));
  // A disabled handler is skipped.
  rec->log.clear();
  // The panel is still hit, but events pass over a handler that is switched off, so the log stays
  // empty.
  rec->SetEnabled(false);
  TapAt(ScreenCentre(icon->rectTransform()));
  RunFrames(3);
  EXPECT_TRUE(rec->log.empty());
}

TEST_F(UIEventsTest, PressFeedbackAndTheInteractableSwitch) {
  int clicks = 0;
  Button* b = MakeButton("B", {300, 120}, {0, 0}, nullptr, &clicks);
  Graphic* g = b->GetComponent<Graphic>();
  RunFrames(1);
  Vector2 c = ScreenCentre(b->rectTransform());
  // Press and release are sent separately here, so the pressed state in between can be looked at.
  PointerDown(c.x, c.y, Time::frameCount() + 1);
  RunFrames(1);
  EXPECT_TRUE(b->isPressed());
  EXPECT_EQ(g->tint, b->pressedColor);
  PointerUp(c.x, c.y, Time::frameCount() + 1);
  RunFrames(1);
  EXPECT_EQ(g->tint, b->normalColor);
  EXPECT_EQ(clicks, 1);
  b->interactable = false;
  // The tint is compared after a frame has run with the switch off.
  RunFrames(1);
  EXPECT_EQ(g->tint, b->disabledColor);
  TapAt(c);
  RunFrames(3);
  EXPECT_EQ(clicks, 1) << "a button that is not interactable does not click";
  // Replacing the listeners drops the old ones.
  b->interactable = true;
  // The button can click again at this point, so only the missing listener explains why the count
  // stays at 1.
  b->onClick.RemoveAllListeners();
  TapAt(c);
  RunFrames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventsTest, PointerDownRelayPassesTheTouchedObjectAndGameInputStillSeesThePress) {
  Image* start = ImageWidget("StartGo", nullptr, {1080, 600});
  GameObject* touched = nullptr;
  // Get adds the listener when the object has none; the next line shows that a second call returns
  // the same component.
  EventTriggerListener::Get(start->gameObject())->onDown = [&](GameObject* g) { touched = g; };
  EXPECT_EQ(EventTriggerListener::Get(start->gameObject()), start->GetComponent<EventTriggerListener>());
  RunFrames(1);
  InputProbe* probe = GameObject::Create("probe")->AddComponent<InputProbe>();
  TapAt(ScreenCentre(start->rectTransform()));
  RunFrames(3);
  EXPECT_EQ(touched, start->gameObject());
  // The UI handler took the press, yet the game input reports it as well, and in just one of the
  // three frames.
  EXPECT_EQ(probe->pressesSeen, 1);
}

TEST_F(UIEventsTest, AScrollViewTakesTheDragFromTheButtonsInIt) {
  RectTransform* view = Widget("Scroll", nullptr, {600, 400});
  view->gameObject()->AddComponent<Image>();
  view->gameObject()->AddComponent<RectMask2D>();
  // The content is twice as wide as the view and shifted by 300, so their left edges meet at
  // screen x 240. The item is then centred at 540 + 300 - 400 = 440, inside the view.
  RectTransform* content = Widget("Content", view, {1200, 400}, {300, 0});
  ScrollRect* sr = view->gameObject()->AddComponent<ScrollRect>();
  sr->content = content;
  // Without vertical scrolling, inertia or limits on movement, the content moves exactly as far as
  // the pointer, which makes the final position easy to state.
  sr->vertical = false;
  sr->inertia = false;
  sr->movementType = ScrollRect::MovementType::Unrestricted;
  int clicks = 0;
  Button* item = MakeButton("Item", {200, 200}, {-400, 0}, content, &clicks);
  RunFrames(1);
  Vector2 c = ScreenCentre(item->rectTransform());
  // The item gets the press, but it has no drag handling, so the drag goes up to the scroll view,
  // and the release no longer counts as a click.
  Drag(c, c + Vector2{-150, 0}, 5);
  EXPECT_EQ(clicks, 0) << "the drag cancelled the press";
  EXPECT_FALSE(item->isPressed());
  EXPECT_NEAR(content->anchoredPosition().x, 300 - 150, 0.5f);
  // Outside the viewport the clipped part of the content is not hit.
  int clicks2 = 0;
  // After the drag the content is centred at x 690, which puts this button at 1240, past the
  // view's right edge at 840.
  Button* hidden = MakeButton("Hidden", {100, 100}, {550, 0}, content, &clicks2);
  RunFrames(1);
  TapAt(ScreenCentre(hidden->rectTransform()));
  RunFrames(3);
  EXPECT_EQ(clicks2, 0);
}

TEST_F(UIEventsTest, AHandlerThatDestroysItsScreenEndsThePressQuietly) {
  RectTransform* screen = Widget("Screen", nullptr, {1080, 1920});
  Button* close = MakeButton("Close", {200, 100}, {0, 0}, screen);
  // The handler removes the button whose click is being handled, along with the screen around it,
  // so the event system must cope with its pressed object going away.
  close->onClick.AddListener([screen] { Destroy(screen->gameObject()); });
  RunFrames(1);
  TapAt(ScreenCentre(close->rectTransform()));
  RunFrames(3);
  EXPECT_EQ(root->childCount(), 0);
  // Taps where the button used to be, to show that no reference to it is still followed.
  Tap(540, 960);
  RunFrames(3);  // nothing left to hit, nothing breaks
}

TEST_F(UIEventsTest, AWidgetMovedInAnUpdateIsHitAtItsNewPlaceOnTheNextPress) {
  struct Case {
    const char* name;
    bool inColumn;       // the button sits in a vertical layout group under a hidden spacer
    bool betweenFrames;  // moved by code outside the frame, after a window drew the frame
  };
  const Case cases[] = {{"moved by its own position", false, false},
                        {"moved by its layout group", true, false},
                        {"moved between frames", false, true}};
  for (const Case& c : cases) {
    int clicks = 0;
    RectTransform* column = Widget("Column", nullptr, {600, 1600});
    column->gameObject()->AddComponent<VerticalLayoutGroup>();
    RectTransform* spacer = Widget("Spacer", column, {600, 800});
    // An inactive child takes no room in the layout. Switching it on later pushes the button down
    // without touching the button itself.
    spacer->gameObject()->SetActive(false);
    Button* b = MakeButton("Button", {300, 120}, {0, 400}, c.inColumn ? column : nullptr, &clicks);
    RunFrames(1);
    const Vector2 before = ScreenCentre(b->rectTransform());
    TapAt(before);
    RunFrames(3);
    // Shows that the old place works before the move; without this the later counts would prove
    // little.
    ASSERT_EQ(clicks, 1) << c.name;
    auto move = [&] {
      if (c.inColumn) spacer->gameObject()->SetActive(true);
      else b->rectTransform()->SetAnchoredPosition({0, -400});
    };
    auto* changer = GameObject::Create("Changer")->AddComponent<ChangeAfterHitTest>();
    int window = -1;
    if (c.betweenFrames) {
      // Reads the list after each frame, as the window backend does.
      window = FrameLoop::AddHook(FrameStage::Render, [] { (void)UIDrawList::Current(); });
      RunFrames(1);
      move();
    } else {
      // Runs inside the frame, right after a hit test has built the draw list with the button
      // still at its old place.
      changer->change = move;
      RunFrames(1);
    }
    const Vector2 after = ScreenCentre(b->rectTransform());
    // Makes sure the two places are further apart than the button is large, so that a tap can hit
    // only one of them.
    ASSERT_GT(Vector2::Distance(before, after), 400.0f) << c.name;
    TapAt(after);
    RunFrames(3);
    EXPECT_EQ(clicks, 2) << c.name << ": the press at the new place";
    TapAt(before);
    RunFrames(3);
    EXPECT_EQ(clicks, 2) << c.name << ": the press at the old place";
    // The hook would otherwise stay registered in the frame loop after this case. -1 means none
    // was added.
    if (window >= 0) FrameLoop::RemoveHook(window);
    DestroyImmediate(changer->gameObject());
    // In the column case the button is a child of the column and is destroyed together with it.
    if (!c.inColumn) DestroyImmediate(b->gameObject());
    DestroyImmediate(column->gameObject());
  }
}

TEST_F(UIEventsTest, AButtonCreatedTheFrameBeforeAPressTakesIt) {
  // Its place comes from a layout group, below a header.
  RectTransform* column = Widget("Column", nullptr, {600, 1600});
  column->gameObject()->AddComponent<VerticalLayoutGroup>();
  Widget("Header", column, {600, 700})->gameObject()->AddComponent<Image>();
  RunFrames(1);
  int clicks = 0;
  Button* b = nullptr;
  auto* changer = GameObject::Create("Changer")->AddComponent<ChangeAfterHitTest>();
  // Creates the button after the draw list was already asked for in this frame. Its position is
  // left at zero because the layout group places it.
  changer->change = [&] { b = MakeButton("Late", {300, 120}, {}, column, &clicks); };
  // This one frame both creates the button and has to leave it laid out, since the tap is aimed at
  // its centre straight afterwards.
  RunFrames(1);
  // Stops here if the change never ran, as b is dereferenced next.
  ASSERT_NE(b, nullptr);
  TapAt(ScreenCentre(b->rectTransform()));
  RunFrames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventsTest, IsPointerOverGameObjectAnswersForTheWidgetsAsTheyAreWhenAsked) {
  EventSystem& es = EventSystem::current();
  Image* panel = ImageWidget("Panel", nullptr, {400, 400});
  Image* glass = ImageWidget("Glass", nullptr, {400, 400}, {0, 600});
  glass->raycastTarget = false;
  RunFrames(1);
  EXPECT_FALSE(es.IsPointerOverGameObject()) << "the pointer has not been over anything";
  TapAt(ScreenCentre(panel->rectTransform()));
  RunFrames(3);
  EXPECT_TRUE(es.IsPointerOverGameObject()) << "resting over the panel after the tap";
  // No frame runs between hiding, asking, showing and asking again, so the answer has to come from
  // the widgets' present state and not from the last frame.
  panel->gameObject()->SetActive(false);
  EXPECT_FALSE(es.IsPointerOverGameObject()) << "the panel hidden in the middle of a frame";
  panel->gameObject()->SetActive(true);
  EXPECT_TRUE(es.IsPointerOverGameObject());
  // The pointer still rests at (540, 960), while the panel now covers y 160 to 560.
  panel->rectTransform()->SetAnchoredPosition({0, -600});
  RunFrames(1);
  EXPECT_FALSE(es.IsPointerOverGameObject()) << "the panel moved away from the pointer";
  TapAt(ScreenCentre(glass->rectTransform()));
  RunFrames(3);
  EXPECT_FALSE(es.IsPointerOverGameObject()) << "over a graphic that lets the pointer through";
  Vector2 p = ScreenCentre(panel->rectTransform());
  // A move alone, without a button held, must also update what the pointer is over.
  PointerMove(p.x, p.y, Time::frameCount() + 1);
  RunFrames(1);
  EXPECT_TRUE(es.IsPointerOverGameObject()) << "moved over the panel without a press";
}
