/*
 * Component queries answered by the owning object; without one they give null, an empty name or
 * false.
 */
#include "engine/object/Component.h"

#include "engine/object/GameObject.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  // Static, because the returned reference must outlive the call.
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

}  // namespace engine
