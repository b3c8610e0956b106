#pragma once
// A road piece: ground and side rails the squad runs on. The start road
// "road_15" in front of the first group is placed without a record.

#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/Parts/PartBase.h"

class PartRoad : public PartBase {
  TOLVAN_COMPONENT(PartRoad, PartBase)
 public:
  // Kept for road pieces that swap their texture; nothing sets them in play.
  engine::TexturePtr m_Texture;
  engine::Ref<engine::MeshRenderer> m_meshRenderer;
  TOLVAN_FIELDS(m_Texture, m_meshRenderer)
};
