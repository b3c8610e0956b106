/*
 * Places a group's children in equal cells. CellCounts turns the child count, the constraint and
 * the group's size into columns and rows, and both PreferredSize and SetLayout start from it.
 * SetLayout then finds each child's cell by division and remainder along startAxis.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/object/ComponentRegistry.h"

namespace engine {

TOLVAN_REGISTER_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
  const int count = std::max(1, constraintCount);
  RectTransform* rt = rectTransform();
  auto fit = [](float space, float cell, float gap) {
    // Adding one gap to the space makes up for the last cell having none after it: width 320,
    // cells of 100 and gap 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from rounding down
    // to 2.
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / std::max(1e-3f, cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    columns = count;
    // Rounds up: 7 children in 3 columns need 3 rows.
    rows = std::max(1, (n + columns - 1) / columns);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    columns = std::max(1, (n + rows - 1) / rows);
  } else if (startAxis == Axis::Horizontal) {
    columns = rt ? fit(rt->width() - padding.horizontal(), cellSize.x, spacing.x) : 1;
    rows = std::max(1, (n + columns - 1) / columns);
  } else {
    rows = rt ? fit(rt->height() - padding.vertical(), cellSize.y, spacing.y) : 1;
    columns = std::max(1, (n + rows - 1) / rows);
  }
}

float GridLayoutGroup::PreferredSize(int axis) const {
  int n = static_cast<int>(RectChildren().size());
  int columns, rows;
  CellCounts(n, columns, rows);
  if (n == 0) return static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  if (axis == 0) return padding.horizontal() + columns * cellSize.x + (columns - 1) * spacing.x;
  return padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y;
}

void GridLayoutGroup::SetLayout() {
  const auto& children = RectChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  int columns, rows;
  CellCounts(n, columns, rows);
  // The cells actually used (a short list does not fill a whole row).
  int usedColumns = startAxis == Axis::Horizontal ? std::min(columns, n) : columns;
  int usedRows = startAxis == Axis::Vertical ? std::min(rows, n) : rows;
  const int perLine = startAxis == Axis::Horizontal ? columns : rows;
  float requiredX = usedColumns * cellSize.x + (usedColumns - 1) * spacing.x;
  float requiredY = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
  float startX = GetStartOffset(0, requiredX), startY = GetStartOffset(1, requiredY);
  const int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == Axis::Horizontal) {
      x = i % perLine;
      y = i / perLine;
    } else {
      x = i / perLine;
      y = i % perLine;
    }
    // Odd corners are the right ones, 2 and 3 the lower ones. Mirroring counts used cells only:
    // two children in a four-column row from UpperRight get x = 1, then 0, and stay one compact
    // block.
    if (corner % 2 == 1) x = usedColumns - 1 - x;
    if (corner / 2 == 1) y = usedRows - 1 - y;
    SetChildAlongAxis(children[i], 0, startX + (cellSize.x + spacing.x) * x, cellSize.x);
    SetChildAlongAxis(children[i], 1, startY + (cellSize.y + spacing.y) * y, cellSize.y);
  }
}

}  // namespace engine
