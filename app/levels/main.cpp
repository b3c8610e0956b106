// tolvan-levels: tools for the game's level data: validate it, build a
// level and print its track, play levels headless to their results (many
// seeds, on worker processes, with a chart), export an authoring scene,
// draw a level from above.

#include <cstdio>
#include <string>

#include "app/levels/AssembleCommand.h"
#include "app/levels/ExportCommand.h"
#include "app/levels/RenderCommand.h"
#include "app/levels/LevelsOptions.h"
#include "app/levels/SimulateCommand.h"
#include "app/levels/ValidateCommand.h"
#include "engine/app/Application.h"

#ifndef TOLVAN_ASSETS_DIR
#define TOLVAN_ASSETS_DIR "assets"
#endif

int main(int argc, char** argv) {
  LevelsOptions options;
  std::string error;
  if (!ParseLevelsOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tolvan-levels: %s\n%s", error.c_str(), LevelsUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(LevelsUsage(), stdout);
    return 0;
  }

  engine::AppSettings settings;
  settings.dataDir = options.dataDir;
  if (options.assetDirs.empty()) options.assetDirs.push_back(TOLVAN_ASSETS_DIR);
  for (const auto& a : options.assetDirs) settings.assetDirs.emplace_back(a);
  // The tool's own output is its report; the game's log lines go to the log file only.
  settings.consoleLevel = engine::LogLevel::None;
  if (!engine::Application::Initialise(settings, &error)) {
    std::fprintf(stderr, "tolvan-levels: %s\n", error.c_str());
    return 1;
  }
  int rc = 0;
  if (options.command == "assemble") rc = RunAssemble(options, stdout, stderr);
  else if (options.command == "simulate") rc = RunSimulate(options, settings, stdout, stderr);
  else if (options.command == "export") rc = RunExport(options, stdout, stderr);
  else if (options.command == "render") rc = RunRender(options, stdout, stderr);
  else rc = RunValidate(options, stdout);
  engine::Application::Shutdown();
  return rc;
}
