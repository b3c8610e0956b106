#pragma once
// A level run's result as the level tools print it.

#include "engine/json/Json.h"
#include "game/LevelTools/LevelRunner.h"

// A number rounded to a few decimals, so 0.9f prints as 0.9.
double Rounded(double v, int decimals = 4);
// One run's result (its squad profile is left out).
engine::Json ResultJson(const LevelRunResult& r);
