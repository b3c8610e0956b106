#include "app/levels/LevelsOptions.h"

const char* LevelsUsage() {
  return "usage: tolvan-levels <command> [options]\n"
         "commands:\n"
         "  validate            check the tables and the level configuration against each other\n"
         "options:\n"
         "  --assets DIR        asset folder (repeatable; later ones override earlier ones)\n"
         "  --data-dir DIR      folder for settings and logs\n"
         "  --check-templates   validate: also check that every named template exists\n"
         "  --help              this text\n";
}

bool ParseLevelsOptions(int argc, char** argv, LevelsOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "missing value after " + a;
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assetDirs.push_back(v);
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--check-templates") {
      o.checkTemplates = true;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      error = "unexpected argument " + a;
      return false;
    }
  }
  if (o.help) return true;
  if (o.command.empty()) {
    error = "no command given";
    return false;
  }
  if (o.command != "validate") {
    error = "unknown command " + o.command;
    return false;
  }
  return true;
}
