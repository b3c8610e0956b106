#pragma once
// tolvan-levels simulate: plays one level (or every level of the normal
// sequence) headless to its result.

#include <cstdio>

#include "app/levels/LevelsOptions.h"
#include "engine/app/Application.h"

// Every level is played in a fresh engine (set up with `settings`), from
// the stored save record and the seed, so a line of --all is the same run
// as --level alone. 0 when every run reached its result (and, with
// --expect-win-rate, enough of them were won); 1 otherwise, with the
// reason on `err`.
int RunSimulate(const LevelsOptions& options, const engine::AppSettings& settings, std::FILE* out, std::FILE* err);
