/*
 * Offers a daily reward and sends the claim for it. TryShow decides from outside whether the
 * screen opens at all; once open, Show calls Refresh, which fetches the task and then its records
 * and passes both to Apply. Apply updates the days and gives a tap handler to the next one alone,
 * and OnDayBtn sends the claim and refreshes again. _refresh discards overtaken answers, and
 * _claiming holds back a second tap while a claim is out.
 */
#include "chain/ui/NFT_SignIn.h"

#include <cstdio>

#include "chain/api/NFTUtility.h"
#include "chain/api/ShopApi.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyTips.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "engine/log/Debug.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/object/GameObject.h"

using namespace engine;

TOLVAN_REGISTER_COMPONENT(NFT_SignIn)

namespace {

GameObject* Child(Button* button, const char* path) {
  Transform* t = button ? button->transform()->Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// Shows the one mark whose number equals status and hides the other two; -1 matches none and
// clears all three.
void Mark(Button* button, int status) {
  for (int s = 0; s < 3; ++s) nft_ui::SetShown(Child(button, ("State/" + std::to_string(s)).c_str()), s == status);
}

const TasksRecord* RecordOfDay(const std::vector<TasksRecord>& records, std::size_t day) {
  for (const TasksRecord& r : records)
    if (r.subId == static_cast<std::int64_t>(day)) return &r;
  return nullptr;
}

std::string TaskIdText(std::int64_t id) { return std::to_string(id); }

}  // namespace

std::optional<TasksListData> NFT_SignIn::CheckInTask(const std::vector<TasksListData>& tasks) {
  for (const TasksListData& t : tasks)
    if (t.name && *t.name == kTaskName) return t;
  return std::nullopt;
}

std::optional<std::string> NFT_SignIn::DayReward(const TasksListData& task, std::size_t day) {
  if (!task.subTasks || day >= task.subTasks->size()) return std::nullopt;
  const TasksListData& sub = (*task.subTasks)[day];
  // Only the day's first reward is read; without an amount the day counts as unrewarded, which
  // hides its button in Apply.
  if (!sub.rewards || sub.rewards->empty() || !sub.rewards->front().amount) return std::nullopt;
  return *sub.rewards->front().amount;
}

std::int64_t NFT_SignIn::LastClaim(const std::vector<TasksRecord>& records, std::size_t days) {
  std::int64_t last = 0;
  for (std::size_t day = 0; day < days; ++day)
    if (const TasksRecord* r = RecordOfDay(records, day); r && r->updateTime > last) last = r->updateTime;
  return last;
}

double NFT_SignIn::HoursSince(std::int64_t last) {
  // An hour has 3600000 ms, so a claim 90000000 ms ago gives 25 hours. With last at 0, for no
  // claim, the result is the time since 1970, far above 24 hours, so a first claim is due at once.
  const double hours = static_cast<double>(NFT::Utility::MillisecondNow() - last) / 3600000.0;
  char text[64];
  std::snprintf(text, sizeof text, "time : %g", hours);
  Debug::Log(text);
  return hours;
}

void NFT_SignIn::TryShow(std::function<void(bool)> callback) {
  // Shared, because the answer lambda is copied into both callbacks and every copy must reach the
  // same function; an empty one is not called.
  auto done = std::make_shared<std::function<void(bool)>>(std::move(callback));
  auto answer = [done](bool shown) {
    if (*done) (*done)(shown);
  };
  NFT::API::Tasks::Instance()->Tasks_List([answer](std::shared_ptr<TasksListResult> list) {
    if (!list || !list->success || !list->data) return answer(false);
    std::optional<TasksListData> task = CheckInTask(*list->data);
    if (!task) return answer(false);
    const std::size_t days = task->subTasks ? task->subTasks->size() : 0;
    NFT::API::Tasks::Instance()->Tasks_Records(
        TaskIdText(task->id), "0", "500", [answer, days](std::shared_ptr<TasksRecordsResult> records) {
          if (!records || !records->success) return answer(false);
          static const std::vector<TasksRecord> kNone;
          // A successful answer without a list counts as no claims yet, unlike a failed one, which
          // was answered with false above.
          const auto& list = records->data && records->data->list ? *records->data->list : kNone;
          if (HoursSince(LastClaim(list, days)) < kHoursBetweenClaims) return answer(false);
          nft_ui::ShowScreen<NFT_SignIn>(kPath);
          answer(true);
        });
  });
}

void NFT_SignIn::Awake() {
  // Day buttons only get handlers from a refresh.
  for (auto& b : SignInBtns)
    if (Button* button = b.get()) button->onClick.RemoveAllListeners();
  nft_ui::OnClick(CloseBtn, [this] { OnCloseBtn(); });
}

void NFT_SignIn::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  for (auto& b : SignInBtns) nft_ui::SetShown(b, false);
  Refresh(true);
}
void NFT_SignIn::Hide() { gameObject()->SetActive(false); }
void NFT_SignIn::Close() { Destroy(gameObject()); }

void NFT_SignIn::Refresh(bool refreshBtn) {
  // Each call takes a new number. If refresh 2 starts while 1 is out, the answers to 1 find 1 != 2
  // and stop, so old records cannot overwrite newer ones.
  const int refresh = ++_refresh;
  Ref<NFT_SignIn> self(this);
  NFT::API::Tasks::Instance()->Tasks_List(
      [self, refresh, refreshBtn](std::shared_ptr<TasksListResult> list) {
        NFT_SignIn* screen = self.get();
        if (!screen || refresh != screen->_refresh || !list || !list->success || !list->data) return;
        std::optional<TasksListData> task = CheckInTask(*list->data);
        if (!task) return;
        NFT::API::Tasks::Instance()->Tasks_Records(
            TaskIdText(task->id), "0", "500",
            [self, refresh, refreshBtn, task = *task](std::shared_ptr<TasksRecordsResult> records) {
              NFT_SignIn* s = self.get();
              if (!s || refresh != s->_refresh || !records || !records->success) return;
              static const std::vector<TasksRecord> kNone;
              s->Apply(task, records->data && records->data->list ? *records->data->list : kNone, refreshBtn);
            },
            screen);
      },
      this);
}

void NFT_SignIn::Apply(const TasksListData& task, const std::vector<TasksRecord>& records, bool refreshBtn) {
  _taskId = task.id;
  std::int64_t last = 0, top = -1;
  for (std::size_t day = 0; day < SignInBtns.size(); ++day) {
    Button* button = SignInBtns[day].get();
    if (!button) continue;
    // A button the task has no rewarded day for stays hidden.
    std::optional<std::string> reward = DayReward(task, day);
    // Old handlers go before one is added below; otherwise repeated refreshes would stack claims
    // on a button, each with an outdated elapsed time.
    button->onClick.RemoveAllListeners();
    nft_ui::SetShown(button->gameObject(), reward.has_value());
    if (!reward) continue;
    const TasksRecord* record = RecordOfDay(records, day);
    if (record) {
      last = std::max(last, record->updateTime);
      top = std::max(top, record->subId);
    }
    // After a claim this is false, so the "State/0" mark just set is not redrawn as "State/1".
    if (refreshBtn) {
      Mark(button, record ? 1 : -1);
      if (GameObject* label = Child(button, "RewardText"))
        if (auto* text = label->GetComponent<Text>()) text->SetText(nft_ui::TrimAmount(*reward));
    }
  }
  _current = -1;
  // The next day follows the highest one claimed: records for days 0 to 2 give top 2 and day 3, no
  // record gives -1 and day 0. With seven buttons and all claimed, 7 is past the end and no day is
  // current.
  const std::size_t current = static_cast<std::size_t>(top + 1);
  if (current >= SignInBtns.size() || !DayReward(task, current) || !SignInBtns[current]) return;
  _current = static_cast<int>(current);
  const double elapsed = HoursSince(last);
  Button* button = SignInBtns[current].get();
  // The day is current even while it waits; the 24 hours decide only the mark here, and OnDayBtn
  // drops a tap that comes too early.
  nft_ui::SetShown(Child(button, "State/2"), elapsed >= kHoursBetweenClaims);
  button->onClick.AddListener([this, current, elapsed] { OnDayBtn(current, elapsed); });
}

void NFT_SignIn::OnDayBtn(std::size_t day, double elapsedHours) {
  // The elapsed time was fixed at the refresh; a claim is out: one at a time.
  if (elapsedHours < kHoursBetweenClaims || _claiming) return;
  _claiming = true;
  Ref<NFT_SignIn> self(this);
  NFT::API::Tasks::Instance()->Tasks_Do(
      TaskIdText(_taskId),
      [self, day](std::shared_ptr<TasksDoResult> r) {
        NFT_SignIn* screen = self.get();
        if (!screen) return;
        // Cleared before the result is looked at, so a refused claim can be tried again.
        screen->_claiming = false;
        if (!r) return;
        if (!r->success) {
          NFT_QuestionMarkTips::ShowTips("", r->msg.value_or(""), false);
          return;
        }
        screen->Refresh(false);
        if (day < screen->SignInBtns.size()) Mark(screen->SignInBtns[day].get(), 0);
      },
      this);
}

void NFT_SignIn::OnCloseBtn() {
  // Nothing below touches the screen's members, and the callback captures nothing, so the rest
  // works although the screen is being destroyed.
  Close();
  // The back end decides whether a claim is due; its answer is not needed.
  NFT::API::Tasks::Instance()->Tasks_List([](std::shared_ptr<TasksListResult> list) {
    if (!list || !list->success || !list->data) return;
    if (std::optional<TasksListData> task = CheckInTask(*list->data))
      NFT::API::Tasks::Instance()->Tasks_Do(TaskIdText(task->id), nullptr);
  });
  nft_ui::ShowScreen<NFT_BuyTips>(NFT_BuyTips::kPath);
}
