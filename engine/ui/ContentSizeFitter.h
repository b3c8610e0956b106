#pragma once
// Resizes its own rectangle to what its content needs: the preferred (or
// minimum) size of its layout group or its text/image, per axis. The usual
// companion of a layout group on a scroll view's content.

#include "engine/object/Behaviour.h"

namespace engine {

class ContentSizeFitter : public Behaviour {
  TOLVAN_COMPONENT(ContentSizeFitter, Behaviour)
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  TOLVAN_FIELDS(horizontalFit, verticalFit)

  void SetLayout();
};

}  // namespace engine
