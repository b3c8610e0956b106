#pragma once
// The tester's tool: set the level counter, the money and the end group of
// the save record and jump to that level, or wipe the stored settings.
// tolvan-run runs it from --level/--money/--end-group and --wipe-settings.

#include <optional>

#include "engine/object/Behaviour.h"

class TestLevelMono : public engine::Behaviour {
  TOLVAN_COMPONENT(TestLevelMono, engine::Behaviour)
 public:
  int levelID = 1;
  int money = 0;
  int groupID = 1;
  TOLVAN_FIELDS(levelID, money, groupID)

  // The tool shows what the save record holds.
  void OnEnable() override;
  // Sets and saves the record, then posts EnterGame so the game flow loads
  // the level of the new counter. A level id of 0 or less does nothing.
  void LoadLevel();
  // Deletes the ordinary stored settings (the save record among them); the
  // protected store, and the wallet record in it, stays. The save record
  // in memory is read again, so the next save does not bring it back.
  static void RemoveGameData();

  // Sets the given fields of the save record and saves it; a new end group
  // starts its collection again (EndIndex 0). Values out of range (level
  // or end group below 1, money below 0) are refused with false.
  static bool SetRecord(std::optional<int> level, std::optional<int> money, std::optional<int> endGroup);
  static void PostEnterGame();
};
