/*
 * Resets a pooled icon, flies it to its goal and recycles it on arrival.
 */
#include "units/FlyGoldItem.h"

#include "core/Pool.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/tween/Tween.h"

using namespace engine;
namespace tw = engine::tween;

TOLVAN_REGISTER_COMPONENT(FlyGoldItem)

void FlyGoldItem::StartFly(Vector3 startPos, Vector2 endPos) {
  Transform* t = transform();
  t->SetLocalScale(Vector3{0.9f, 0.9f, 0.9f});
  // A leftover move from an earlier flight would otherwise fight the new one over the position.
  tw::Kill(t);
  t->SetPosition(startPos);
  tw::DoMove(t, Vector3{endPos.x, endPos.y, 0}, time).SetEase(tw::Ease::OutQuint).OnComplete([this] {
    Pool::Instance()->Recycle(gameObject());
  });
}
