#pragma once
// Command line of tolvan-levels: a command, then its options.

#include <optional>
#include <string>
#include <vector>

struct LevelsOptions {
  std::string command;                // "validate"
  std::vector<std::string> assetDirs; // later ones override earlier ones
  std::string dataDir;
  bool checkTemplates = false;
  bool help = false;
};

// Parses argv. False with a message for a missing or unknown command, an
// unknown option, or an option without its value.
bool ParseLevelsOptions(int argc, char** argv, LevelsOptions& out, std::string& error);
const char* LevelsUsage();
