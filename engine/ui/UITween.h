#pragma once
// Widget tweens on top of the generic tween helper (engine/tween): each
// belongs to its widget (it dies with it; tween::Kill(widget) stops it).
//
//   tween::DoFillAmount(icon, cur / total, 0.2f);
//   tween::DoAnchorPosX(arrow, 220, 2).SetEase(tween::Ease::InOutQuart);

#include "engine/tween/Tween.h"

namespace engine {
class Graphic;
class Image;
class RectTransform;
}  // namespace engine

namespace engine::tween {

Tween DoFillAmount(Image* image, float to, float duration);
Tween DoAnchorPos(RectTransform* rt, Vector2 to, float duration);
Tween DoAnchorPosX(RectTransform* rt, float to, float duration);
Tween DoAnchorPosY(RectTransform* rt, float to, float duration);
Tween DoSizeDelta(RectTransform* rt, Vector2 to, float duration);
// The graphic's alpha.
Tween DoFade(Graphic* graphic, float to, float duration);

}  // namespace engine::tween
