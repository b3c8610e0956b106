#pragma once
// tolvan-levels assemble: builds one level headless and prints its track.

#include <cstdio>

#include "app/levels/LevelsOptions.h"

// 0 with the track as one JSON object on `out`; 1 (with the reason on
// `err`) when the level cannot be built.
int RunAssemble(const LevelsOptions& options, std::FILE* out, std::FILE* err);
