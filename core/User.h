#pragma once
// Holds the player's progress (GameData) and stores it as one JSON string in
// the stored settings under GameName + "_SAVE_DATA".

#include <string>

#include "core/GameData.h"
#include "core/MonoSingleton.h"

class User : public MonoSingleton<User> {
  TOLVAN_COMPONENT(User, MonoSingleton<User>)
 public:
  GameData& Data() { return _data; }
  std::string _key() const;

  // Reads the stored record (a fresh one when absent or empty). A stored
  // text that is not a valid record is kept in the data folder under
  // corrupt/ and the game goes on with a fresh record. A record with values
  // the game cannot use (a table id outside its table, a level below 1) is
  // kept there too, and those values are replaced (logged).
  void load();
  // Writes the current record and flushes the stored settings.
  void save();
  // Stores a fresh record; the record in memory stays until the next load.
  void Clear();

  void Awake() override;

 private:
  GameData _data;
};
