#include "app/levels/LevelsOptions.h"

#include <charconv>
#include <cstdlib>

const char* LevelsUsage() {
  return "usage: tolvan-levels <command> [options]\n"
         "commands:\n"
         "  validate            check the tables, the level configuration and the templates against each other\n"
         "  assemble --level N [--seed S] [--end-group G]\n"
         "                      build level N headless and print its track as JSON\n"
         "  simulate --level N [--seed S] (--autoplay | --input FILE) [--end-group G]\n"
         "                      build level N, play it to its result and print the result as JSON\n"
         "  simulate --all --autoplay [--seed S] [--expect-win-rate R]\n"
         "                      play every level of the normal sequence, one JSON line each, then the totals;\n"
         "                      with --expect-win-rate exit 1 when fewer than R (0..1) of them are won\n"
         "  simulate --levels N,M,... --autoplay [...]\n"
         "                      the same for the listed levels only\n"
         "options:\n"
         "  --assets DIR        asset folder (repeatable; later ones override earlier ones)\n"
         "  --data-dir DIR      folder for settings and logs\n"
         "  --seed S            random seed of the level's choices (default 1)\n"
         "  --end-group G       the save record's end group before the level is built\n"
         "  --autoplay          a player that steers through the pointer only\n"
         "  --input FILE        pointer script (lines \"frame F down|move|up X Y\" or \"time T ...\",\n"
         "                      counted from the start of the run)\n"
         "  --check-templates   accepted for old scripts; validate always checks the templates\n"
         "  --help              this text\n";
}

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto r = std::from_chars(first, last, out);
  return r.ec == std::errc() && r.ptr == last && first != last;
}

bool ParseRate(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && out >= 0 && out <= 1;
}

}  // namespace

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
    auto number = [&](auto& out) {
      std::string v;
      if (!value(v)) return false;
      std::remove_reference_t<decltype(*out)> n{};
      if (!ParseNumber(v, n)) {
        error = a + " needs a whole number, not \"" + v + "\"";
        return false;
      }
      out = n;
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
    } else if (a == "--level") {
      if (!number(o.level)) return false;
    } else if (a == "--seed") {
      if (!number(o.seed)) return false;
    } else if (a == "--end-group") {
      if (!number(o.endGroup)) return false;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--levels") {
      if (!value(v)) return false;
      size_t start = 0;
      while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int id = 0;
        if (!ParseNumber(item, id)) {
          error = "--levels needs whole numbers separated by commas, not \"" + v + "\"";
          return false;
        }
        o.levels.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--expect-win-rate") {
      double rate = 0;
      if (!value(v)) return false;
      if (!ParseRate(v, rate)) {
        error = "--expect-win-rate needs a number from 0 to 1, not \"" + v + "\"";
        return false;
      }
      o.expectWinRate = rate;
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
  if (o.command == "validate") return true;
  if (o.command == "assemble") {
    if (!o.level) {
      error = "assemble needs --level N";
      return false;
    }
    return true;
  }
  if (o.command == "simulate") {
    if ((o.all ? 1 : 0) + (o.level ? 1 : 0) + (o.levels.empty() ? 0 : 1) != 1) {
      error = "simulate needs one of --level N, --levels N,M,... or --all";
      return false;
    }
    if (o.autoplay == !o.inputFile.empty()) {
      error = "simulate needs either --autoplay or --input FILE";
      return false;
    }
    const bool many = o.all || !o.levels.empty();
    if (many && !o.autoplay) {
      error = "simulate --all and --levels play with --autoplay";
      return false;
    }
    if (o.expectWinRate && !many) {
      error = "--expect-win-rate goes with simulate --all or --levels";
      return false;
    }
    return true;
  }
  error = "unknown command " + o.command;
  return false;
}
