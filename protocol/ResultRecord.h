#pragma once
// The shape of every back-end answer: one JSON object with "code", "data",
// "msg" and "success". Each endpoint has its own result class that only
// fixes the type of "data":
//
//   struct WalletLoginResult : NFTResult<std::optional<WalletLoginData>> {};
//
// Absent keys keep the defaults below (none for texts and records, 0 for
// numbers, false for success); keys the record lacks are ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Record.h"

template <class D>
struct NFTResult {
  std::optional<std::string> code;
  D data{};
  std::optional<std::string> msg;
  bool success = false;
  TOLVAN_RECORD(NFTResult, code, data, msg, success)
};
