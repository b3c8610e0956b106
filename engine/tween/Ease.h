#pragma once
// Easing curves: map the linear progress of a tween (0..1) to the progress
// of its value. Back and elastic curves leave 0..1 on the way.

#include <string_view>

namespace engine::tween {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The ease of a tween that is given none.
constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress at t (clamped to 0..1).
float Evaluate(Ease ease, float t);

// "InOutSine" and the like; EaseFromName is false for an unknown name.
const char* EaseName(Ease ease);
bool EaseFromName(std::string_view name, Ease& out);

}  // namespace engine::tween
