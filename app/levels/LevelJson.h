#pragma once
// The JSON the level commands print.

#include "engine/json/Json.h"
#include "game/LevelTools/RunResultJson.h"

class GameLevelMgr;

// The assembled track of the loaded level.
engine::Json TrackJson(const GameLevelMgr& mgr, int levelID);
