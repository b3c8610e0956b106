#pragma once
// One exhibit of the museum: its place in the collection (end group and
// position in the group, both from 1), its renderer and the material it
// shows once collected.

#include "engine/render/MeshRenderer.h"

struct MuseumModelData {
  int GroupID = 0;
  int Index = 0;
  engine::Ref<engine::MeshRenderer> MeshRenderer;
  engine::MaterialPtr SelfMate;

  // Whether the save record has reached this model.
  static bool Collected(int groupID, int index, int endGroupID, int endIndex, bool allUnlock) {
    return allUnlock || groupID < endGroupID || (groupID == endGroupID && index <= endIndex);
  }
};
