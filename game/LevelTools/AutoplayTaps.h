#pragma once
// What a careful autoplaying player taps on each screen: for every screen
// class, the buttons (child names, searched at any depth) in order of
// preference; the first one that is showing and can be pressed is tapped.
// A screen of the game adds its entry here; a screen not listed is left
// alone (the player waits for it to go).
//
// A tour (tolvan-run --autoplay-tour) adds visits the player makes from the
// main screen between levels: the shop, the museum, the challenge screen,
// and the end of the game.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AutoplayTap {
  std::string_view screenClass;
  std::vector<std::string_view> buttons;
};

const std::vector<AutoplayTap>& AutoplayTaps();
// The entry of a screen class, or null.
const AutoplayTap* FindAutoplayTap(std::string_view screenClass);

// One visit from the main screen: its button there opens the screen; on the
// screen, each action is tapped once if it shows and can be pressed (else
// it is passed over), then the leave button. The visit is over once the
// screen has shown and gone (an action may close it, as the challenge's
// play button does).
struct AutoplayVisit {
  std::string_view name;        // as written in a tour
  std::string_view opener;      // a button of the main screen
  std::string_view screenClass;
  std::vector<std::string_view> actions;
  std::string_view leave;
};

const std::vector<AutoplayVisit>& AutoplayVisits();
const AutoplayVisit* FindAutoplayVisit(std::string_view name);

// A stop of a tour: a visit (null: the end of the game, "quit") made at the
// first main screen of a normal level whose level counter is at least
// atLevel (0: the next one).
struct AutoplayTourStop {
  const AutoplayVisit* visit = nullptr;
  int atLevel = 0;
  std::string Name() const { return visit ? std::string(visit->name) : "quit"; }
};

// "shop@4,museum,challenge,quit": stops in order, each a visit name with an
// optional "@N" (N >= 1). Nothing with a message for an unknown name, a bad
// level, an empty stop, or a stop after "quit".
std::optional<std::vector<AutoplayTourStop>> ParseAutoplayTour(std::string_view text, std::string* error);
