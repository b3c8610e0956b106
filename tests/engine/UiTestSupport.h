/*
 * Builds a canvas in SetUp and gives derived tests short ways to fill and tap it. Widget places a
 * bare rectangle under the canvas or a given parent, and ImageWidget adds an Image to such a
 * rectangle. ScreenCentre turns a widget into a screen point, which TapAt passes on to the tap
 * helper of the base class. The canvas pointers are null until SetUp has run, so a derived SetUp
 * must call this one before it makes widgets.
 */
#pragma once
// A fresh world with one screen-sized canvas, and helpers to make widgets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace tolvan::test {

class UITest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The object is created with a RectTransform as its transform; the cast that fills root relies
    // on this.
    canvasObject = engine::GameObject::CreateWith("Canvas", std::make_unique<engine::RectTransform>());
    canvasObject->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    canvas = canvasObject->AddComponent<engine::Canvas>();
    root = static_cast<engine::RectTransform*>(canvasObject->transform());
  }

  // A widget under parent (the canvas when null), anchored at the parent's
  // centre unless anchors are given.
  engine::RectTransform* Widget(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                                engine::Vector2 anchoredPosition = {}, engine::Vector2 anchorMin = {0.5f, 0.5f},
                                engine::Vector2 anchorMax = {0.5f, 0.5f}) {
    auto* go = engine::GameObject::CreateWith(name, std::make_unique<engine::RectTransform>());
    go->transform()->SetParent(parent ? parent : root, false);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // The anchors come first because size and position are measured from them. The size is the
    // widget's full size only while both anchors coincide, as they do by default.
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
  }
  engine::Image* ImageWidget(const std::string& name, engine::Transform* parent, engine::Vector2 size,
                             engine::Vector2 anchoredPosition = {}) {
    return Widget(name, parent, size, anchoredPosition)->gameObject()->AddComponent<engine::Image>();
  }
  // The screen point at the centre of a widget.
  static engine::Vector2 ScreenCentre(const engine::RectTransform* rt) {
    // Looks up the widget's own canvas, not the fixture's, so it also serves widgets on another
    // canvas.
    engine::Canvas* c = engine::Canvas::Of(rt->gameObject());
    auto corners = rt->GetWorldCorners();
    // Corners 0 and 2 are opposite each other, so their mean is the centre: (0, 0) and (100, 40)
    // give (50, 20).
    engine::Vector3 mid = (corners[0] + corners[2]) * 0.5f;
    return c->WorldToScreenPoint(mid);
  }
  void TapAt(engine::Vector2 p) { Tap(p.x, p.y); }

  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* root = nullptr;
};

}  // namespace tolvan::test
