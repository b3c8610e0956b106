#pragma once
// A canvas is the root of a tree of widgets that draws as one layer.
//
// A root canvas (one with no canvas above it) sizes its RectTransform to the
// screen divided by the scale factor of its CanvasScaler and places itself:
//   - ScreenSpaceOverlay: world units are screen pixels, (0, 0) at the
//     bottom-left corner of the screen; no camera is involved.
//   - ScreenSpaceCamera: the canvas fills the view of `worldCamera` at
//     `planeDistance` in front of it, so world positions of widgets and the
//     camera's projections agree. When the camera sits inside the canvas's
//     own tree, the canvas keeps its place and moves the camera instead.
//   - WorldSpace: placed like any object; `worldCamera` is used for events.
// A canvas inside another one draws with its parent, unless it overrides
// the sorting: then it draws as a layer of its own at `sortingOrder`.

#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/render/Camera.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
  TOLVAN_COMPONENT(Canvas, Behaviour)
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  bool overrideSorting = false;
  int sortingOrder = 0;
  TOLVAN_FIELDS(renderMode, worldCamera, planeDistance, overrideSorting, sortingOrder)

  // Screen pixels per canvas unit (from the root canvas's scaler).
  float scaleFactor() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Whether this canvas starts a drawing layer of its own.
  bool startsLayer() const { return isRootCanvas() || overrideSorting; }
  // The sorting order of the layer this canvas draws in.
  int layerSortingOrder() const;
  // The camera that turns this canvas's world positions into screen points;
  // null for overlay canvases (world positions are screen pixels).
  Camera* eventCamera() const;
  Vector2 WorldToScreenPoint(Vector3 world) const;

  // Sizes and places a root canvas for the current screen (nothing for
  // nested canvases). Runs at every UI step and when the canvas is enabled.
  void UpdatePlacement();

  void OnEnable() override;
  void OnDisable() override;

  // Enabled canvases on active objects, in the order they were enabled. The
  // first form fills `out` (cleared first), so a per-frame caller can keep
  // one buffer.
  static void ActiveCanvases(std::vector<Canvas*>& out);
  static std::vector<Canvas*> ActiveCanvases();
  // The nearest enabled canvas on the object or above it.
  static Canvas* Of(const GameObject* go);

 private:
  float scaleFactor_ = 1;
  static std::vector<Canvas*>& Registry();
};

}  // namespace engine
