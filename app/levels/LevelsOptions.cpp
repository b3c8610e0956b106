/*
 * Turns the command line of the level tool into a LevelsOptions. One pass over the arguments
 * stores the values and checks each by itself; a second stage then checks that the chosen command
 * has what it needs and that its options go together. The commands rely on this and read required
 * options without testing them again. The first problem found stops the parsing with a message in
 * error.
 */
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
         "  simulate (--all | --levels ... | --level N) --autoplay --seeds K [--jobs N] [--chart FILE.svg]\n"
         "                      every level with the seeds S..S+K-1 on N worker processes: one line per run,\n"
         "                      then per level its win rate with the 95% interval, then the totals;\n"
         "                      --chart draws the win rate per level and the squad's size along the track\n"
         "  export --scene FILE [--out FILE]\n"
         "                      write the level configuration from an authoring scene (default: the game's\n"
         "                      assets/LevelConfig/LevelGroup.json)\n"
         "  render --level N --out FILE.png [--seed S] [--end-group G] [--scale P]\n"
         "                      draw level N's track from above with the autoplay player's path\n"
         "options:\n"
         "  --assets DIR        asset folder (repeatable; later ones override earlier ones)\n"
         "  --data-dir DIR      folder for settings and logs\n"
         "  --seed S            random seed of the level's choices (default 1)\n"
         "  --end-group G       the save record's end group before the level is built\n"
         "  --autoplay          a player that steers through the pointer only\n"
         "  --input FILE        pointer script (lines \"frame F down|move|up X Y\" or \"time T ...\",\n"
         "                      counted from the start of the run)\n"
         "  --seeds K           play every level with K seeds (1..10000)\n"
         "  --jobs N            worker processes for the runs (1..256, default 1)\n"
         "  --chart FILE        write the balance chart (SVG)\n"
         "  --trace DIR         simulate: record every run in DIR/level-N-seed-S.txt (each trigger contact,\n"
         "                      the squad's and every member's place each frame, floats as their bits)\n"
         "  --scale P           render: pixels per world unit (4..64, default 12)\n"
         "  --check-templates   accepted for old scripts; validate always checks the templates\n"
         "  --help              this text\n";
}

namespace {

// The whole text must be the number: "12x" stops at the x and is refused, as are an empty text, a
// leading space or plus sign, and a value that does not fit T. Whether a minus sign is allowed
// follows from T.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto r = std::from_chars(first, last, out);
  return r.ec == std::errc() && r.ptr == last && first != last;
}

// Comparing end with the end of the text refuses trailing characters, as in "0.9x". Both bounds
// are included, and "nan" fails because its comparisons are false.
bool ParseRate(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && out >= 0 && out <= 1;
}

}  // namespace

// Expects a freshly constructed o, since list options add to what is there. On false, o may be
// partly filled and should not be used.
bool ParseLevelsOptions(int argc, char** argv, LevelsOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument even if it starts with a dash, and moves i past it.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "missing value after " + a;
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Works for an optional of any integer type: n gets the type inside the optional, and the
    // dereference in decltype is never evaluated. So "--seed -1" is refused because the seed is
    // unsigned, while "--level -1" parses. The optional is set only on success, so callers may
    // dereference it after true.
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
      // "3,7" yields "3" with start 0 and comma 1, then "7" with start 2 and no comma, which ends
      // the loop. The test is <= so that "3," still reads an empty item after its comma, and
      // ParseNumber refuses it; an empty value fails the same way.
      while (start <= v.size()) {
        size_t comma = v.find(',', start);
        std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int id = 0;
        if (!ParseNumber(item, id)) {
          error = "--levels needs whole numbers separated by commas, not \"" + v + "\"";
          return false;
        }
        // Order and duplicates are kept, and a repeated --levels adds to the list.
        o.levels.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--seeds") {
      if (!number(o.seeds)) return false;
      if (*o.seeds < 1 || *o.seeds > 10000) {
        error = "--seeds needs a number from 1 to 10000";
        return false;
      }
    } else if (a == "--jobs") {
      if (!number(o.jobs)) return false;
      if (*o.jobs < 1 || *o.jobs > 256) {
        error = "--jobs needs a number from 1 to 256";
        return false;
      }
    } else if (a == "--chart") {
      if (!value(o.chartFile)) return false;
    } else if (a == "--trace") {
      if (!value(o.traceDir)) return false;
    } else if (a == "--scene") {
      if (!value(o.sceneFile)) return false;
    } else if (a == "--out") {
      if (!value(o.outFile)) return false;
    } else if (a == "--scale") {
      // The field is a plain int whose 0 means the default, so the value is parsed into a local
      // optional first. The range check keeps an explicit 0 out.
      std::optional<int> scale;
      if (!number(scale)) return false;
      if (*scale < 4 || *scale > 64) {
        error = "--scale needs a number from 4 to 64";
        return false;
      }
      o.scale = *scale;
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
      // The first bare word is the command, wherever it stands among the options.
      o.command = a;
    } else {
      error = "unexpected argument " + a;
      return false;
    }
  }
  // Help passes without a command or with options that do not fit together, but an unknown option
  // or a bad value has already failed in the loop.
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
  if (o.command == "export") {
    if (o.sceneFile.empty()) {
      error = "export needs --scene FILE";
      return false;
    }
    return true;
  }
  if (o.command == "render") {
    if (!o.level || o.outFile.empty()) {
      error = "render needs --level N and --out FILE.png";
      return false;
    }
    return true;
  }
  if (o.command == "simulate") {
    // Counts the ways the levels were chosen. None gives 0 and "--level 3 --all" gives 2, and both
    // are refused.
    if ((o.all ? 1 : 0) + (o.level ? 1 : 0) + (o.levels.empty() ? 0 : 1) != 1) {
      error = "simulate needs one of --level N, --levels N,M,... or --all";
      return false;
    }
    // The two sides are equal exactly when both a script and --autoplay were given, or neither
    // was.
    if (o.autoplay == !o.inputFile.empty()) {
      error = "simulate needs either --autoplay or --input FILE";
      return false;
    }
    const bool many = o.all || !o.levels.empty();
    // After the check above, this means that an input script was given for several levels.
    if (many && !o.autoplay) {
      error = "simulate --all and --levels play with --autoplay";
      return false;
    }
    if (o.expectWinRate && !many) {
      error = "--expect-win-rate goes with simulate --all or --levels";
      return false;
    }
    // Seeds turn a single level into several runs, so "--level 5 --seeds 20 --jobs 4" passes while
    // "--level 5 --jobs 4" is refused.
    if ((o.jobs || !o.chartFile.empty()) && !many && !o.seeds) {
      error = "--jobs and --chart go with simulate --all, --levels or --seeds";
      return false;
    }
    return true;
  }
  error = "unknown command " + o.command;
  return false;
}
