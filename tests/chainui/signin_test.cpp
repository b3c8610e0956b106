// The daily sign-in against the development back end: the first claim,
// the 24 hours between claims (the back end's clock moved on by a day), a
// claim the back end refuses, the claim on close and the follow-up panel,
// and day buttons the task has no day for.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "chain/api/NFTUtility.h"
#include "chain/ui/NFTAmountText.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyTips.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_SignIn.h"
#include "engine/ui/Text.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

class SignInTest : public tolvan::test::ChainScreenTest {
 protected:
  void SetUp() override {
    ChainScreenTest::SetUp();
    if (HasFatalFailure()) return;
    address = NewPlayer();
    ASSERT_FALSE(address.empty());
  }

  // TryShow's answer, once it came.
  std::optional<bool> TryShow() {
    std::optional<bool> shown;
    int calls = 0;
    NFT_SignIn::TryShow([&](bool s) {
      shown = s;
      ++calls;
    });
    EXPECT_TRUE(RunUntil([&] { return shown.has_value(); }));
    EXPECT_TRUE(RunUntilIdle());
    EXPECT_EQ(calls, 1);
    return shown;
  }
  static NFT_SignIn* Screen() { return UIRoot::Instance()->FindUI<NFT_SignIn>(); }
  // The mark shown on a day button: 0, 1, 2, or -1 for none.
  static int MarkOf(NFT_SignIn* s, std::size_t day) {
    int shown = -1;
    for (int m = 0; m < 3; ++m) {
      Transform* t = s->SignInBtns[day]->transform()->Find("State/" + std::to_string(m));
      if (t && t->gameObject()->activeSelf()) shown = shown == -1 ? m : 9;  // 9: more than one
    }
    return shown;
  }
  static std::string RewardOf(NFT_SignIn* s, std::size_t day) {
    Transform* t = s->SignInBtns[day]->transform()->Find("RewardText");
    return t ? t->gameObject()->GetComponent<Text>()->text() : "<none>";
  }
  std::vector<TasksRecord> Records() {
    auto r = Ask<TasksRecordsResult>(
        [](auto cb) { NFT::API::Tasks::Instance()->Tasks_Records("1", "0", "500", cb); });
    return r && r->data && r->data->list ? *r->data->list : std::vector<TasksRecord>{};
  }
  TasksListData Task() {
    auto r = Ask<TasksListResult>([](auto cb) { NFT::API::Tasks::Instance()->Tasks_List(cb); });
    EXPECT_TRUE(r && r->data);
    auto task = r && r->data ? NFT_SignIn::CheckInTask(*r->data) : std::nullopt;
    EXPECT_TRUE(task);
    return task.value_or(TasksListData{});
  }

  // The back end restarted on the same data with its clock moved on by
  // `hours`, and the game's clock moved the same way.
  void MoveClocksOn(double hours) {
    const auto offset = static_cast<std::int64_t>(hours * 3600000.0);
    backendServer->Stop();
    backend::ServerOptions o;
    o.dataDir = dataDir / "backend";
    o.logToStderr = false;
    o.logRequests = true;
    o.threads = 8;
    o.clock = [g = gate] { return g->Now(); };
    o.clockOffsetMs = offset;
    backendServer = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(backendServer->Start(&error)) << error;
    NFTConfig::SetBackendOverride(backendServer->BaseUrl(), backendServer->PublicKeyXml());
    NFT::Utility::SetClock([offset] {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
      return NFT::Utility::CovertMillisecondToTicks(ms + offset);
    });
  }

  std::string address;
};

TEST_F(SignInTest, TheFirstClaimIsStoredOnceAndTheNextDayWaitsForItsDay) {
  const TasksListData task = Task();
  ASSERT_TRUE(task.subTasks && task.subTasks->size() == 7u);

  // No records: the screen opens, day 0 is claimable, the others unmarked.
  ASSERT_EQ(TryShow(), true);
  NFT_SignIn* s = Screen();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->SignInBtns.size(), 7u);
  EXPECT_EQ(s->currentDay(), 0);
  for (std::size_t day = 0; day < 7; ++day) {
    EXPECT_TRUE(s->SignInBtns[day]->gameObject()->activeSelf()) << day;
    EXPECT_EQ(MarkOf(s, day), day == 0 ? 2 : -1) << day;
    EXPECT_EQ(RewardOf(s, day), nft_ui::TrimAmount(*NFT_SignIn::DayReward(task, day))) << day;
  }

  // Two taps while the claim is out make one claim.
  gate->Hold();
  TapOn(s->SignInBtns[0].get());
  EXPECT_TRUE(s->claiming());
  TapOn(s->SignInBtns[0].get());
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("tasks:do"), 1);
  EXPECT_EQ(MarkOf(s, 0), 0) << "claimed just now";
  EXPECT_EQ(s->currentDay(), 1);
  EXPECT_EQ(MarkOf(s, 1), -1) << "tomorrow's day is not claimable yet";
  auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].subId, 0);
  const std::string reward0 = nft_ui::TrimAmount(*NFT_SignIn::DayReward(task, 0));
  EXPECT_EQ(nft_ui::TrimAmount(Balance("QVT")), reward0);

  // Day 1 before its 24 hours: a tap sends nothing, TryShow shows nothing.
  TapOn(s->SignInBtns[1].get());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("tasks:do"), 1);
  Ref<NFT_SignIn> first(s);
  EXPECT_EQ(TryShow(), false);

  // Closing asks the back end once more (it refuses: within 24 hours) and
  // opens the follow-up panel.
  TapOn(s->CloseBtn.get());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(first);
  EXPECT_EQ(Screen(), nullptr);
  auto* panel = UIRoot::Instance()->FindUI<NFT_BuyTips>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
  EXPECT_EQ(BackendRequests("tasks:do"), 2);
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(nft_ui::TrimAmount(Balance("QVT")), reward0) << "the refused claim paid nothing";
  panel->Close();

  // A day later day 1 is claimable.
  MoveClocksOn(24.02);
  ASSERT_EQ(TryShow(), true);
  s = Screen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(MarkOf(s, 0), 1);
  EXPECT_EQ(MarkOf(s, 1), 2);
  EXPECT_EQ(MarkOf(s, 2), -1);
  TapOn(s->SignInBtns[1].get());
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(MarkOf(s, 1), 0);
  records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(s->currentDay(), 2);
}

TEST_F(SignInTest, AClaimTheBackEndRefusesShowsItsMessageAndKeepsTheMarks) {
  ASSERT_EQ(TryShow(), true);
  NFT_SignIn* s = Screen();
  ASSERT_NE(s, nullptr);
  // Claimed elsewhere meanwhile (another device): the screen still offers day 0.
  auto claim = Ask<TasksDoResult>([](auto cb) { NFT::API::Tasks::Instance()->Tasks_Do("1", cb); });
  ASSERT_TRUE(claim && claim->success);
  TapOn(s->SignInBtns[0].get());
  ASSERT_TRUE(RunUntilIdle());
  auto* tips = UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(tips->gameObject()->activeInHierarchy());
  EXPECT_FALSE(tips->ContextText->text().empty());
  EXPECT_EQ(MarkOf(s, 0), 2) << "marks unchanged";
  EXPECT_FALSE(s->claiming()) << "another tap is possible";
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(SignInTest, ButtonsWithoutARewardedDayStayHidden) {
  // A screen with two more buttons than the task has days.
  auto* s = UIRoot::Instance()->LoadUI<NFT_SignIn>(NFT_SignIn::kPath);
  ASSERT_NE(s, nullptr);
  for (int k = 0; k < 2; ++k) {
    GameObject* copy = Instantiate(s->SignInBtns[6]->gameObject(), s->SignInBtns[6]->transform()->parent());
    s->SignInBtns.emplace_back(copy->GetComponent<Button>());
  }
  s->Show();
  for (auto& b : s->SignInBtns) EXPECT_FALSE(b->gameObject()->activeSelf()) << "hidden until the records are here";
  ASSERT_TRUE(RunUntilIdle());
  for (std::size_t day = 0; day < 9; ++day) EXPECT_EQ(s->SignInBtns[day]->gameObject()->activeSelf(), day < 7) << day;
  EXPECT_EQ(s->currentDay(), 0);
}

TEST(SignInRules, TheLastClaimCountsOnlyDaysTheTaskHas) {
  auto rec = [](std::int64_t sub, std::int64_t time) {
    TasksRecord r;
    r.subId = sub;
    r.updateTime = time;
    return r;
  };
  const std::vector<TasksRecord> records{rec(0, 100), rec(1, 300), rec(1, 900), rec(9, 5000)};
  EXPECT_EQ(NFT_SignIn::LastClaim(records, 7), 300) << "the first record of a day counts; day 9 is beyond 7";
  EXPECT_EQ(NFT_SignIn::LastClaim(records, 10), 5000);
  EXPECT_EQ(NFT_SignIn::LastClaim({}, 7), 0);
}

}  // namespace
