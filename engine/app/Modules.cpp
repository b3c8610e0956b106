/*
 * Keeps the table of engine modules and walks it in registration order to install or reset them.
 */
#include "engine/app/Modules.h"

#include <vector>

namespace engine {

namespace {
struct Entry {
  const char* name;
  void (*install)();
  void (*reset)();
};
// Built on first use, because modules register from static initialisers in other files, whose
// order is not fixed.
std::vector<Entry>& List() {
  static std::vector<Entry> l;
  return l;
}
}  // namespace

bool Modules::Register(const char* name, void (*install)(), void (*reset)()) {
  List().push_back({name, install, reset});
  return true;
}

void Modules::InstallAll() {
  for (auto& e : List())
    if (e.install) e.install();
}

void Modules::ResetAll() {
  for (auto& e : List())
    if (e.reset) e.reset();
}

}  // namespace engine
