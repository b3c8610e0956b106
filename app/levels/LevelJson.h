#pragma once
// The JSON the level commands print.

#include "engine/json/Json.h"
#include "game/LevelTools/LevelRunner.h"

class GameLevelMgr;

// A number rounded to a few decimals, so 0.9f prints as 0.9.
double Rounded(double v, int decimals = 4);
// The assembled track of the loaded level.
engine::Json TrackJson(const GameLevelMgr& mgr, int levelID);
// One run's result.
engine::Json ResultJson(const LevelRunResult& r);
