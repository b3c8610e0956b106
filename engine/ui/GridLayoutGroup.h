#pragma once
// Children in a grid of cellSize cells with spacing between them, filled
// from startCorner along startAxis. The column (or row) count is fixed by
// the constraint, or follows from the group's width (height) when flexible.
// Children are sized to the cell.

#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
  TOLVAN_COMPONENT(GridLayoutGroup, LayoutGroup)
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  TOLVAN_FIELDS(cellSize, spacing, startCorner, startAxis, constraint, constraintCount)

  void SetLayout() override;
  float PreferredSize(int axis) const override;

 private:
  void CellCounts(int n, int& columns, int& rows) const;
};

}  // namespace engine
