#pragma once
// What a careful autoplaying player taps on each screen: for every screen
// class, the buttons (child names, searched at any depth) in order of
// preference; the first one that is showing and can be pressed is tapped.
// A screen of the game adds its entry here; a screen not listed is left
// alone (the player waits for it to go).

#include <string_view>
#include <vector>

struct AutoplayTap {
  std::string_view screenClass;
  std::vector<std::string_view> buttons;
};

const std::vector<AutoplayTap>& AutoplayTaps();
// The entry of a screen class, or null.
const AutoplayTap* FindAutoplayTap(std::string_view screenClass);
