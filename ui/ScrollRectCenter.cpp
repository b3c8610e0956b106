/*
 * Moves a scroll view's content until one child sits in the middle. Init must run first, as it
 * records for each child the content position that centres it. The end of a drag picks the nearest
 * recorded position, ByIndexChildCenter picks by index, and both start a motion that Update
 * carries on frame by frame until it is close enough to report the child. A new drag cancels the
 * motion.
 */
#include "ui/ScrollRectCenter.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(ScrollRectCenter)

void ScrollRectCenter::Init() {
  _scrollView = GetComponent<ScrollRect>();
  if (!_scrollView) {
    Debug::Log("ScrollRect is null");
    return;
  }
  _content = _scrollView->content;
  if (!_content) return;
  _contentPos = _content->localPosition();
  LayoutGroup* layout = _content->gameObject()->GetComponent<LayoutGroup>();
  if (!layout) Debug::Log("LayoutGroup component is null");
  // A movement type with limits would hold the content back at its edges, and the first and last
  // child could not reach the middle.
  _scrollView->movementType = ScrollRect::MovementType::Unrestricted;

  auto* self = dynamic_cast<RectTransform*>(transform());
  const bool horizontal = Dir == ScrollDir::Horizontal;
  const float view = self ? (horizontal ? self->width() : self->height()) : 0;
  auto* hl = dynamic_cast<HorizontalLayoutGroup*>(layout);
  auto* vl = dynamic_cast<VerticalLayoutGroup*>(layout);
  auto* grid = dynamic_cast<GridLayoutGroup*>(layout);
  const int n = _content->childCount();
  auto size = [&](int i) {
    auto* c = dynamic_cast<RectTransform*>(_content->GetChild(i));
    return c ? (horizontal ? c->width() : c->height()) : 0.0f;
  };
  // Each further child lies one step to the right, so the content must go one step further left.
  // With a view of 600, children 100 wide and a spacing of 20, the positions are 300 - 50 = 250,
  // then 250 - (20 + 50 + 50) = 130, then 10.
  if (horizontal && hl) {
    for (int i = 0; i < n; ++i)
      _childrenPos.push_back(i == 0 ? view / 2 - size(0) / 2
                                    : _childrenPos.back() - (hl->spacing + size(i) / 2 + size(i - 1) / 2));
  } else if (horizontal && grid) {
    for (int i = 0; i < n; ++i)
      _childrenPos.push_back(i == 0 ? view / 2 - grid->cellSize.x / 2
                                    : _childrenPos.back() - (grid->cellSize.x + grid->spacing.x));
  } else if (!horizontal && vl) {
    // Vertical positions grow instead, because a lower child needs the content moved up: the same
    // numbers give 50 - 300 = -250, then -130.
    for (int i = 0; i < n; ++i)
      _childrenPos.push_back(i == 0 ? size(0) / 2 - view / 2
                                    : _childrenPos.back() + (vl->spacing + size(i) / 2 + size(i - 1) / 2));
  } else if (!horizontal && grid) {
    for (int i = 0; i < n; ++i)
      _childrenPos.push_back(i == 0 ? grid->cellSize.y / 2 - view / 2
                                    : _childrenPos.back() + (grid->cellSize.y + grid->spacing.y));
  } else {
    Debug::Log(horizontal ? "Horizontal ScrollView is using VerticalLayoutGroup"
                          : "Vertical ScrollView is using HorizontalLayoutGroup");
  }
}

float ScrollRectCenter::ContentCoordinate() const {
  if (!_content) return 0;
  Vector3 p = _content->localPosition();
  return Dir == ScrollDir::Horizontal ? p.x : p.y;
}

void ScrollRectCenter::StartCentering() {
  _isCentering = true;
  // The scroll view's own inertia would pull against the centring.
  if (_scrollView) _scrollView->StopMovement();
}

void ScrollRectCenter::OnBeginDrag(PointerEventData&) {
  _isCentering = false;
  // With -1, CurCenterChildItem returns null until the drag ends.
  _curCenterChildIndex = -1;
}

void ScrollRectCenter::OnDrag(PointerEventData&) {}

void ScrollRectCenter::OnEndDrag(PointerEventData&) {
  const float current = ContentCoordinate();
  int best = -1;
  float target = 0;
  // With positions 250 and 130 and the content at 180, the distances are 70 and 50, so index 1
  // wins.
  for (size_t i = 0; i < _childrenPos.size(); ++i) {
    // The first of equally near positions wins.
    if (best < 0 || std::fabs(_childrenPos[i] - current) < std::fabs(target - current)) {
      best = static_cast<int>(i);
      target = _childrenPos[i];
    }
  }
  _targetPos = target;
  _curCenterChildIndex = best;
  StartCentering();
}

void ScrollRectCenter::ByIndexChildCenter(int index) {
  const int n = _content ? _content->childCount() : 0;
  // The inner max keeps the upper bound at 0 when there are no children, since std::clamp needs a
  // range that is not reversed.
  index = std::clamp(index, 0, std::max(0, n - 1));
  _curCenterChildIndex = index;
  // A vertical view only records the index (its one user is horizontal).
  if (Dir == ScrollDir::Horizontal && index < static_cast<int>(_childrenPos.size()))
    _targetPos = _contentPos.x + _childrenPos[static_cast<size_t>(index)];
  StartCentering();
}

GameObject* ScrollRectCenter::CurCenterChildItem() const {
  if (!_content || _curCenterChildIndex < 0 || _curCenterChildIndex >= _content->childCount()) return nullptr;
  return _content->GetChild(_curCenterChildIndex)->gameObject();
}

void ScrollRectCenter::Update() {
  if (!_isCentering || !_content) return;
  Vector3 p = _content->localPosition();
  float& v = Dir == ScrollDir::Horizontal ? p.x : p.y;
  // Each frame covers a share of the distance left, so the motion slows near the target: speed 10
  // and a frame of 0.02 give 0.2, and 100 units become 80.
  v = math::Lerp(v, _targetPos, MoveToCenterSpeed * Time::deltaTime());
  _content->SetLocalPosition(p);
  if (std::fabs(v - _targetPos) < 1) {
    // Cleared before the callback, so that a callback which starts another centring is not undone
    // here.
    _isCentering = false;
    if (m_call) m_call(_curCenterChildIndex);
  }
}
