/*
 * Keeps a table from type name to factory function, filled by static registrars and read when
 * components are created by name.
 */
#include "engine/object/ComponentRegistry.h"

#include <map>

#include "engine/object/Transform.h"

namespace engine {

namespace {
// Built on first use, because registrars in different source files run in no fixed order during
// static initialisation.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> t;
  return t;
}
}  // namespace

bool ComponentRegistry::Register(const char* name, Factory factory) {
  // Registering a name again replaces its earlier factory.
  Table()[name] = factory;
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Table().find(name);
  if (it == Table().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Table().count(name) > 0; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Table()) out.push_back(k);
  return out;
}

TOLVAN_REGISTER_COMPONENT(Transform)

}  // namespace engine
