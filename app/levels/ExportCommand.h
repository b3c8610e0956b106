#pragma once
// tolvan-levels export: builds an authoring scene and writes the level
// configuration file from its exporter object.

#include <cstdio>

#include "app/levels/LevelsOptions.h"

// 0 when the file was written; 1 with the reason on `err` when the scene
// cannot be read, holds no exporter (or more than one), or the file cannot
// be written.
int RunExport(const LevelsOptions& options, std::FILE* out, std::FILE* err);
