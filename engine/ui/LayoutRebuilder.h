#pragma once
// Brings layouts up to date: first every ContentSizeFitter from the leaves
// up (a parent's size can depend on its children's), then every layout
// group from the top down. Runs for all canvases at the UI step and the
// render step; call ForceRebuildLayoutImmediate after building a list to
// read child positions in the same frame.

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  static void ForceRebuildLayoutImmediate(RectTransform* root);
  static void RebuildAll();
};

}  // namespace engine
