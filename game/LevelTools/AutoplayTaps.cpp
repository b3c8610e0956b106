#include "game/LevelTools/AutoplayTaps.h"

#include <charconv>

const std::vector<AutoplayTap>& AutoplayTaps() {
  static const std::vector<AutoplayTap> taps = {
      // The game: start the run; after it, the plain way on (never a video).
      {"MainUI", {"StartGo"}},
      {"SucceedUI", {"CancelBtn"}},
      {"FailUI", {"RetryBtn"}},
      {"ActiveUI", {"CancelBtn"}},
      {"ActiveSkinUI", {"CancelBtn"}},
      {"LookVideoUI", {"CloseBtn"}},
      // The chain layer's start-up: register a new wallet, then go on.
      {"NFT_WalletCreate", {"RegisterBtn"}},
      {"NFT_WalletRegister", {"CompleteBtn"}},
      {"NFT_WalletLogin", {"SkipBtn"}},
      {"NFT_Gift", {"CLAIMBtn"}},
      // The sign-in claims what is due as it closes; the earnings are skipped.
      {"NFT_SignIn", {"CloseBtn"}},
      {"NFT_BuyTips", {"CloseBtn"}},
      {"NFT_Result", {"SkipBtn"}},
  };
  return taps;
}

const AutoplayTap* FindAutoplayTap(std::string_view screenClass) {
  for (const AutoplayTap& tap : AutoplayTaps())
    if (tap.screenClass == screenClass) return &tap;
  return nullptr;
}

const std::vector<AutoplayVisit>& AutoplayVisits() {
  static const std::vector<AutoplayVisit> visits = {
      // A skin for diamonds (the shop ignores the tap when they are short), then back.
      {"shop", "SkinBtn", "ShopUI", {"Btn1"}, "CloseBtn"},
      // A look at the collected models.
      {"museum", "MuseumBtn", "MuseumUI", {}, "CancelBtn"},
      // The selected challenge is played when it is unlocked; else the screen is closed.
      {"challenge", "ThreatBtn", "ThreatUI", {"Btn1"}, "CloseBtn"},
  };
  return visits;
}

const AutoplayVisit* FindAutoplayVisit(std::string_view name) {
  for (const AutoplayVisit& visit : AutoplayVisits())
    if (visit.name == name) return &visit;
  return nullptr;
}

std::optional<std::vector<AutoplayTourStop>> ParseAutoplayTour(std::string_view text, std::string* error) {
  auto fail = [error](std::string message) -> std::optional<std::vector<AutoplayTourStop>> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  std::vector<AutoplayTourStop> tour;
  bool quit = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view entry = text.substr(start, comma - start);
    start = comma + 1;
    if (entry.empty()) return fail("an empty stop in the tour");
    if (quit) return fail("nothing can follow quit in the tour");
    AutoplayTourStop stop;
    std::string_view name = entry;
    if (size_t at = entry.find('@'); at != std::string_view::npos) {
      name = entry.substr(0, at);
      std::string_view level = entry.substr(at + 1);
      auto r = std::from_chars(level.data(), level.data() + level.size(), stop.atLevel);
      if (r.ec != std::errc() || r.ptr != level.data() + level.size() || stop.atLevel < 1)
        return fail("the level after @ must be a whole number of at least 1: " + std::string(entry));
    }
    if (name == "quit") {
      quit = true;
    } else if (!(stop.visit = FindAutoplayVisit(name))) {
      return fail("unknown stop " + std::string(name) + " (shop, museum, challenge or quit)");
    }
    tour.push_back(stop);
  }
  return tour;
}
