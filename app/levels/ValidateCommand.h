#pragma once
// tolvan-levels validate: prints every problem of the game's level data.

#include <cstdio>

#include "app/levels/LevelsOptions.h"

// 0 when the data is sound, 1 when there is a problem (each printed on a
// line of its own to `out`).
int RunValidate(const LevelsOptions& options, std::FILE* out);
