#pragma once
// Command line of tolvan-levels: a command, then its options.

#include <optional>
#include <string>
#include <vector>

struct LevelsOptions {
  std::string command;                // "validate", "assemble", "simulate", "export" or "render"
  std::vector<std::string> assetDirs; // later ones override earlier ones
  std::string dataDir;
  bool checkTemplates = false;        // kept for old scripts: templates are always checked
  bool help = false;
  // assemble and simulate
  std::optional<int> level;
  std::optional<unsigned long long> seed;
  std::optional<int> endGroup;
  // simulate
  bool autoplay = false;
  std::string inputFile;
  bool all = false;
  std::vector<int> levels;  // --levels: a chosen set, played like --all
  std::optional<double> expectWinRate;
  std::optional<int> seeds;  // --seeds K: every level with seeds S .. S+K-1
  std::optional<int> jobs;   // --jobs N: worker processes
  std::string chartFile;     // --chart FILE.svg
  std::string traceDir;      // --trace DIR: a record of every run, to compare runs bit for bit
  // export
  std::string sceneFile;
  std::string outFile;
  // render
  int scale = 0;  // pixels per world unit (0: the default)
};

// Parses argv. False with a message for a missing or unknown command, an
// unknown option, an option without its value, a value that is not a
// number, or options that do not go together.
bool ParseLevelsOptions(int argc, char** argv, LevelsOptions& out, std::string& error);
const char* LevelsUsage();
