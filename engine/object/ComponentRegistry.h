#pragma once
// Component types by name, for templates. Each concrete component type
// registers once with TOLVAN_REGISTER_COMPONENT(Type) in its .cpp file.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::unique_ptr<Component> (*)();
  static bool Register(const char* name, Factory factory);
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
};

}  // namespace engine

#define TOLVAN_REGISTER_COMPONENT(Type)                                                         \
  namespace {                                                                                   \
  const bool tolvan_registered_##Type = ::engine::ComponentRegistry::Register(                  \
      Type::kTypeName, []() -> std::unique_ptr<::engine::Component> { return std::make_unique<Type>(); }); \
  }
