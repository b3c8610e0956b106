#pragma once
// tolvan-levels simulate: plays one level (or every level of the normal
// sequence) headless to its result.

#include <cstdio>

#include "app/levels/LevelsOptions.h"

// 0 when every run reached its result (and, with --expect-win-rate, enough
// of them were won); 1 otherwise, with the reason on `err`.
int RunSimulate(const LevelsOptions& options, std::FILE* out, std::FILE* err);
