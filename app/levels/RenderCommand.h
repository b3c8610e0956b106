#pragma once
// tolvan-levels render: draws a level from above with the autoplay
// player's path, as a PNG.

#include <cstdio>

#include "app/levels/LevelsOptions.h"

// 0 when the picture was written (its size and where its parts are drawn
// are printed as JSON); 1 with the reason on `err`.
int RunRender(const LevelsOptions& options, std::FILE* out, std::FILE* err);
