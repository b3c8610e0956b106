#pragma once
// The daily sign-in: one button per day of the back end's "CheckIn7Days"
// task with that day's reward, the days already claimed marked, and the next
// day claimable once 24 hours have passed since the last claim. The screen
// keeps no sign-in state of its own: every decision comes from the task list
// and the task records fetched at that moment.
//
// Marks under each day button: "State/0" claimed here just now, "State/1"
// claimed earlier, "State/2" claimable now. A button the task has no day with
// a reward for is hidden.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "protocol/ShopRecords.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/Button.h"
#include "ui/UIInterface.h"

class NFT_SignIn : public engine::Behaviour, public UIInterface {
  TOLVAN_COMPONENT(NFT_SignIn, engine::Behaviour)
 public:
  static constexpr const char* kPath = "UI/NFT_SignIn";
  static constexpr const char* kTaskName = "CheckIn7Days";
  static constexpr double kHoursBetweenClaims = 24.0;
  using Buttons = std::vector<engine::Ref<engine::Button>>;

  engine::Ref<engine::Button> CloseBtn;
  Buttons SignInBtns;  // day 0 first
  TOLVAN_FIELDS(CloseBtn, SignInBtns)

  // Shows the screen when a claim is due (no claim yet, or 24 hours since the
  // last), then calls back with whether it did; false on every failure.
  static void TryShow(std::function<void(bool)> callback);

  // Activates the screen, hides the day buttons until the records are here
  // and refreshes them.
  void Show() override;
  void Hide() override;
  void Close() override;
  // Asks for the task and its records again; with `refreshBtn` false the
  // marks and reward texts stay as they are.
  void Refresh(bool refreshBtn);
  // Closes the screen, asks the back end for the claim that may be due and
  // opens the follow-up panel.
  void OnCloseBtn();

  // The day button that is claimable or waits for its 24 hours, or -1.
  int currentDay() const { return _current; }
  bool claiming() const { return _claiming; }

  // The check-in task of a task list, or none.
  static std::optional<TasksListData> CheckInTask(const std::vector<TasksListData>& tasks);
  // The reward text of a day, or none when the task has no such day or the
  // day no reward.
  static std::optional<std::string> DayReward(const TasksListData& task, std::size_t day);
  // Latest update time of the first record of each of the first `days` days
  // (0 when none), in milliseconds since 1970 UTC.
  static std::int64_t LastClaim(const std::vector<TasksRecord>& records, std::size_t days);
  // Hours since `last`, logged as "time : <hours>".
  static double HoursSince(std::int64_t last);

  void Awake() override;

 private:
  void Apply(const TasksListData& task, const std::vector<TasksRecord>& records, bool refreshBtn);
  void OnDayBtn(std::size_t day, double elapsedHours);

  std::int64_t _taskId = 0;
  int _current = -1;
  bool _claiming = false;  // a claim is out: the day buttons ignore taps
  int _refresh = 0;        // answers of an older refresh are ignored
};
