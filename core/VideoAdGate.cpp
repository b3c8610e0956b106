#include "core/VideoAdGate.h"

#include <utility>

namespace VideoAdGate {

namespace {
// A function-local static: openers are set from static registrars too.
Opener& Current() {
  static Opener opener;
  return opener;
}
}  // namespace

void Set(Opener opener) { Current() = std::move(opener); }

bool IsSet() { return static_cast<bool>(Current()); }

void Open(Answer answer) {
  if (const Opener& opener = Current()) {
    opener(std::move(answer));
  } else if (answer) {
    answer(false);
  }
}

}  // namespace VideoAdGate
