#pragma once
// A scroll view that brings its nearest child to the middle of the view
// when a drag ends (or a chosen child on request), and reports which child
// it centred. On the object that carries the ScrollRect; the content needs
// a horizontal, vertical or grid layout group. Init computes, for each child,
// the content coordinate that centres it; it expects the view and the
// content to measure from the view's left (bottom) edge, i.e. content local
// x = 0 puts the content's left edge at the view's left edge.

#include <functional>
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

enum class ScrollDir { Horizontal = 0, Vertical = 1 };

class ScrollRectCenter : public engine::Behaviour,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
  TOLVAN_COMPONENT(ScrollRectCenter, engine::Behaviour)
 public:
  ScrollDir Dir = ScrollDir::Horizontal;
  float MoveToCenterSpeed = 10;
  TOLVAN_FIELDS(Dir, MoveToCenterSpeed)

  // Reads the scroll view and the layout and computes the centring
  // positions (appended: run it once per scroll view).
  void Init();
  // Starts centring child `index` (clamped to the children).
  void ByIndexChildCenter(int index);
  // The callback invoked with the centred child's index when centring ends.
  void DragChangeIndexCall(std::function<void(int)> call) { m_call = std::move(call); }
  // The centred child's object, or null.
  engine::GameObject* CurCenterChildItem() const;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void Update() override;

  const std::vector<float>& childrenPositions() const { return _childrenPos; }
  bool isCentering() const { return _isCentering; }
  float targetPosition() const { return _targetPos; }
  int curCenterChildIndex() const { return _curCenterChildIndex; }

 private:
  void StartCentering();
  float ContentCoordinate() const;

  engine::Ref<engine::ScrollRect> _scrollView;
  engine::Ref<engine::RectTransform> _content;
  engine::Vector3 _contentPos{};
  std::vector<float> _childrenPos;
  float _targetPos = 0;
  bool _isCentering = false;
  int _curCenterChildIndex = -1;
  std::function<void(int)> m_call;
};
