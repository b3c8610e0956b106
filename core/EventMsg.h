/*
 * Defines the integer ids and argument records that travel over the message bus. A record can be
 * taken from ReferencePool, filled and passed to EventCore::Fire, which finds the handlers by ID()
 * and afterwards releases the record to the pool of its exact type. The Clear overrides here are
 * empty, so a reused record still holds its previous values and Fill has to run before each fire.
 * Handlers must not keep the pointer, because the next sender may refill the same object.
 */
#pragma once
// Message ids of the game's bus and their argument records. Every record
// keeps its values after release until it is filled again.

#include "core/ReferencePool.h"
#include "engine/math/Vector.h"

// GameStart, MonsterFlyEnd and Lottery have no record in this header; EventCore::Fire(int) can
// send such an id, and its handlers then receive null.
enum class EventMsgID : int {
  EnterGame = 0,
  GameStart = 1,
  Money = 2,
  Result = 3,
  MonsterFlyEnd = 4,
  Lottery = 5,
  Revive = 6,
  Buff = 7,
  GetGold = 8,
  Museum = 9,
  EnterThreatGame = 10,
};

class BaseEventArgs : public IReference {
 public:
  // The key under which EventCore::Fire looks up handlers, so it must match the id they registered
  // with.
  virtual int ID() const = 0;
  void Clear() override = 0;
};

class EventMsgArgs : public BaseEventArgs {};

class EventMsgArgs_EnterGame : public EventMsgArgs {
 public:
  bool NextLevel = false;
  int LevelID = 0;
  int ID() const override { return static_cast<int>(EventMsgID::EnterGame); }
  void Clear() override {}
  // Returns the record itself, so acquiring, filling and firing can be written as one expression.
  EventMsgArgs_EnterGame* Fill(bool isNextLevel, int levelID) {
    NextLevel = isNextLevel;
    LevelID = levelID;
    return this;
  }
};

class EventMsgArgs_Money : public EventMsgArgs {
 public:
  int Value = 0;
  int ID() const override { return static_cast<int>(EventMsgID::Money); }
  void Clear() override {}
  EventMsgArgs_Money* Fill(int value) {
    Value = value;
    return this;
  }
};

class EventMsgArgs_Result : public EventMsgArgs {
 public:
  bool Win = false;
  int Value = 0;
  int Nipple = 0;
  int ID() const override { return static_cast<int>(EventMsgID::Result); }
  void Clear() override {}
  EventMsgArgs_Result* Fill(bool win, int value, int nipple) {
    Win = win;
    Value = value;
    Nipple = nipple;
    return this;
  }
};

class EventMsgArgs_Revive : public EventMsgArgs {
 public:
  int Value = 0;
  int ID() const override { return static_cast<int>(EventMsgID::Revive); }
  void Clear() override {}
  EventMsgArgs_Revive* Fill(int value) {
    Value = value;
    return this;
  }
};

class EventMsgArgs_Buff : public EventMsgArgs {
 public:
  bool Add = false;
  int ID() const override { return static_cast<int>(EventMsgID::Buff); }
  void Clear() override {}
  EventMsgArgs_Buff* Fill(bool add) {
    Add = add;
    return this;
  }
};

class EventMsgArgs_GetGold : public EventMsgArgs {
 public:
  engine::Vector3 Pos{};
  int ID() const override { return static_cast<int>(EventMsgID::GetGold); }
  void Clear() override {}
  EventMsgArgs_GetGold* Fill(engine::Vector3 pos) {
    Pos = pos;
    return this;
  }
};

class EventMsgArgs_Museum : public EventMsgArgs {
 public:
  bool IsShow = false;
  int ID() const override { return static_cast<int>(EventMsgID::Museum); }
  void Clear() override {}
  EventMsgArgs_Museum* Fill(bool isShow) {
    IsShow = isShow;
    return this;
  }
};

class EventMsgArgs_EnterThreatGame : public EventMsgArgs {
 public:
  int LevelID = 0;
  int ID() const override { return static_cast<int>(EventMsgID::EnterThreatGame); }
  void Clear() override {}
  EventMsgArgs_EnterThreatGame* Fill(int levelID) {
    LevelID = levelID;
    return this;
  }
};
