#pragma once
// A wall where the track steps up or down. Going up, the squad pays one
// member per unit of height and is lifted onto it; going down it drops.
// A wall after a drop may have a water basin in front of it, filled with
// water tiles from the pool.

#include <vector>

#include "game/Parts/PartBase.h"

class PartWall : public PartBase {
  TOLVAN_COMPONENT(PartWall, PartBase)
 public:
  // Length of one water tile along the track.
  static constexpr float kTileLength = 5;
  // How far past the edge of a drop its contact begins: more than the
  // squad's width, so the whole squad is over the lower road when it drops.
  static constexpr float kDropContactPastEdge = 0.8f;

  int Cost = 0;  // height step, positive up
  TOLVAN_FIELDS(Cost)

  void Init() override;
  void SetData(const PartConfigBase& config) override;
  void TriggerEnter(engine::Collider& other) override;
  void Destroy() override;

  bool water() const { return m_water; }
  float waterY() const { return m_waterY; }
  float basinLength() const { return m_lenght; }
  const std::vector<engine::Ref<engine::GameObject>>& waterTiles() const { return m_waterLst; }

 private:
  bool m_water = false;
  float m_waterY = 0;   // basin depth, 0 or negative
  float m_lenght = 0;   // basin length
  engine::Ref<engine::GameObject> m_target;
  std::vector<engine::Ref<engine::GameObject>> m_waterLst;
};
