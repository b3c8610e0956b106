/*
 * Collects overlay labels in one process-wide list that Label appends to and BeginFrame empties,
 * so a reference from labels() shows later changes too.
 */
#include "engine/ui/GUI.h"

#include "engine/ui/Utf8.h"

namespace engine {

namespace {
std::vector<GUILabel>& Labels() {
  static std::vector<GUILabel>* l = new std::vector<GUILabel>();
  return *l;
}
}  // namespace

void GUI::Label(Rect rect, std::string text, int fontSize, Color color) {
  Labels().push_back({rect, Utf8::Sanitize(text), fontSize, color});
}

const std::vector<GUILabel>& GUI::labels() { return Labels(); }

void GUI::BeginFrame() { Labels().clear(); }

}  // namespace engine
