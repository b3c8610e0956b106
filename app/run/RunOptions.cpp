/*
 * Turns the command line into a RunOptions and holds the usage text. Arguments are read left to
 * right; each option sets a flag or takes the next argument as its value, and the first bad one
 * stops the parsing with a message. Combinations that exclude each other are checked after the
 * loop, so the order of options does not matter to them.
 */
#include "app/run/RunOptions.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {
// The whole text must be the number: "12x", "+5" and empty text are refused, and so is a value too
// large for T. For an unsigned T a minus sign is refused too.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}
// strtod stops at the first character it cannot use, so `end` must reach the end of the text:
// "1.5" passes, "1.5s" does not. `out` is written even when the result is false.
bool ParseDouble(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // The comparison also refuses NaN, which is not >= 0.
  return !text.empty() && end == text.c_str() + text.size() && out >= 0;
}
}  // namespace

const char* RunUsage() {
  return "usage: tolvan-run [options]\n"
         "  --headless          run without a window\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --seed N            seed of the random generator\n"
         "  --data-dir DIR      folder for settings, saves and logs\n"
         "  --assets DIR        asset folder (repeatable; later ones override earlier ones)\n"
         "  --input FILE        scripted pointer input (headless)\n"
         "  --test              test build: test back end and an on-screen label\n"
         "  --log-level L       log, warning, error or none (console only)\n"
         "  --backend B         embedded (default), none, or a base URL ending in /api/v1/\n"
         "                      (none: no chain service; the game starts without a wallet)\n"
         "  --backend-key FILE  registration key of that back end (XML, as tolvan-backend\n"
         "                      --print-public-key prints it, or PEM)\n"
         "  --screenshot FILE   write a PNG of the window after the last frame\n"
         "  --offline           act as a device without network (warning screen, no ads)\n"
         "  --ads FILE          settings of the simulated ad service (JSON)\n"
         "  --autoplay          the game plays itself: steers the runs and taps through the screens\n"
         "  --autoplay-steer    steer the runs only; the screens wait for real taps\n"
         "  --autoplay-tour T   autoplay, and between levels the visits of T in order: shop, museum,\n"
         "                      challenge, each with an optional @N (not before level N), and quit\n"
         "                      (the game ends there), e.g. shop@4,museum@4,challenge@4,quit\n"
         "  --level N           set the save record's level counter to N (N >= 1) before the boot\n"
         "  --money M           set the save record's diamonds to M (M >= 0)\n"
         "  --end-group G       set the save record's end group to G (G >= 1; a new group restarts its models)\n"
         "  --wipe-settings     delete the stored settings first (the wallet in the protected store stays)\n"
         "  --help              this text\n";
}

// On failure `o` keeps what was set before the bad argument, so it is of use only after true. A
// repeated option replaces its earlier value, except --assets, which collects.
bool ParseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves the loop's own `i` past the value, so the value is not read as an option next. The
    // next argument is taken whatever it looks like, even with leading dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "missing value after " + a;
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--test") {
      o.test = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--ads") {
      if (!value(o.adsFile)) return false;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-steer") {
      // Steering only is a narrower form of autoplay, so both flags are set; code that tests
      // `autoplay` alone still sees it.
      o.autoplay = true;
      o.autoplaySteerOnly = true;
    } else if (a == "--autoplay-tour") {
      if (!value(v)) return false;
      std::string why;
      auto tour = ParseAutoplayTour(v, &why);
      // The comma operator stores the message and then yields false, so one statement does both;
      // the refusals below use the same form.
      if (!tour) return error = "--autoplay-tour: " + why, false;
      o.autoplay = true;
      o.autoplayTour = std::move(*tour);
    } else if (a == "--wipe-settings") {
      o.wipeSettings = true;
    } else if (a == "--level" || a == "--money" || a == "--end-group") {
      if (!value(v)) return false;
      int n = 0;
      // Diamonds may be 0, but levels and end groups count from 1: "--level 0" is refused with "at
      // least 1, got 0", while "--money 0" passes.
      const int least = a == "--money" ? 0 : 1;
      if (!ParseNumber(v, n) || n < least)
        return error = a + " needs a whole number of at least " + std::to_string(least) + ", got " + v, false;
      (a == "--level" ? o.level : a == "--money" ? o.money : o.endGroup) = n;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still gives an error instead
      // of the help text.
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseNumber(v, o.frames) || o.frames < 0) return error = "--frames needs a whole number, got " + v, false;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      if (!ParseDouble(v, o.seconds)) return error = "--seconds needs a number of seconds, got " + v, false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Parsed into a local first, so the optional seed stays empty unless a valid one was given;
      // 0 is a seed like any other.
      unsigned long long s = 0;
      if (!ParseNumber(v, s)) return error = "--seed needs a whole number, got " + v, false;
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assetDirs.push_back(v);
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--log-level") {
      if (!value(v)) return false;
      if (!engine::Debug::ParseLevel(v, o.logLevel)) return error = "--log-level must be log, warning, error or none", false;
    } else if (a == "--backend") {
      if (!value(o.backend)) return false;
    } else if (a == "--backend-key") {
      if (!value(o.backendKeyFile)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (o.autoplaySteerOnly && !o.autoplayTour.empty())
    return error = "--autoplay-tour needs the autoplay's taps; it does not go with --autoplay-steer", false;
  // `backend` starts as "embedded", so a key file without any --backend is refused here as well.
  if (!o.backendKeyFile.empty() && (o.backend == "embedded" || o.backend == "none"))
    return error = "--backend-key goes with --backend URL (the embedded back end gives its own key)", false;
  return true;
}
