// Result records of the chain messages: defaults of absent keys, absent
// versus empty texts, the derived values of a creature, the conversions of
// the login answer, the time and amount helpers and the daily level counter.

#include <gtest/gtest.h>

#include <string>

#include "chain/api/NFTApi.h"
#include "engine/storage/Prefs.h"
#include "tests/chain/ChainTestSupport.h"

using engine::Prefs;
using NFT::Utility;

namespace {

// Checks the plain-data side of the chain client, with no server involved. Literal JSON texts go
// through the Read helper into result records, whose defaults, nested parts and derived values are
// then compared. The later tests leave JSON behind and call the time, amount, hash and join
// helpers directly, ending with the level counter that NFTServer keeps in Prefs. The clock of
// Utility is shared by the whole process, so a test that replaces it must put the real one back
// with SetClock(nullptr).
template <class T>
T Read(const std::string& text) {
  T out;
  std::string error;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one. After a failed parse the caller still gets a record and
  // its own checks run on it.
  EXPECT_TRUE(engine::TryFromJsonText(text, out, &error)) << error;
  return out;
}

TEST(ChainRecords, AbsentKeysKeepTheirStatedDefaults) {
  auto tolvan = Read<NFTSData>("{}");
  EXPECT_EQ(tolvan.quality, -1);
  EXPECT_EQ(tolvan.type, -1);
  EXPECT_EQ(tolvan.createTime, -1);
  EXPECT_EQ(tolvan.id, 0);
  EXPECT_FALSE(tolvan.tokenAddress);
  EXPECT_FALSE(tolvan.name);
  EXPECT_EQ(Read<TolvansProperties>("{}").healthStart, -1);
  EXPECT_EQ(Read<ShopProductBuyData>("{}").status, -1);
  EXPECT_EQ(Read<TasksRecord>("{}").subId, -1);
  auto record = Read<WithdrawUserRecordsData>("{}");
  EXPECT_EQ(record.status, -1);
  EXPECT_EQ(record.unread, -1);
  auto login = Read<WalletLoginData>(R"({"token":"t"})");
  EXPECT_EQ(login.userName, "") << "empty, not none";
  EXPECT_EQ(login.email, "");
  auto entry = Read<WithdrawAssetsBalanceData>(R"({"assetsType":"QVT","balance":"1"})");
  EXPECT_EQ(entry.free, "");
  EXPECT_EQ(entry.toUsd, "");
  EXPECT_EQ(entry.freeze, "");
  auto result = Read<ServerStatusResult>(R"({"success":true})");
  EXPECT_FALSE(result.code);
  EXPECT_FALSE(result.msg);
  EXPECT_FALSE(result.data);
  EXPECT_FALSE(Read<ServerStatusResult>("{}").success);
  // A null for a plain number is accepted and leaves 0; it does not make the whole answer
  // unreadable.
  EXPECT_EQ(Read<GameStaminaResult>(R"({"data":null})").data, 0);
}

TEST(ChainRecords, AnAbsentTextDiffersFromAnEmptyOne) {
  // Absent and null both read as none, while "" reads as a present, empty text. ID() relies on
  // that difference, so the two states must not be merged.
  EXPECT_FALSE(Read<NFTSData>(R"({"id":1})").tokenAddress);
  EXPECT_EQ(Read<NFTSData>(R"({"id":1,"tokenAddress":""})").tokenAddress, "");
  EXPECT_FALSE(Read<NFTSData>(R"({"id":1,"tokenAddress":null})").tokenAddress);
}

TEST(ChainRecords, ProductsCooldownsAndTasksNestAsTheBackEndSendsThem) {
  // The adjacent raw strings are joined into one JSON text, so a comma missing at the end of a
  // piece would break the whole document.
  auto list = Read<ShopProductListResult>(
      R"({"code":"0","data":[{"productId":"1001","productName":"Potion Of Stamina","price":"50",)"
      R"("coolDownTime":{"unit":"hour","duration":4},"properties":{"stamina":20,"efficiency":[1,2]},)"
      R"("fee":{"amount":"0","asset":"QVT","credit":false}},{"productId":"1002","coolDownTime":{"unit":"","duration":3}}],)"
      R"("msg":"success","success":true})");
  ASSERT_TRUE(list.data);
  ASSERT_EQ(list.data->size(), 2u);
  // A cool-down needs both a unit and a duration. Here "hour" with 4 counts, an empty unit with 3
  // does not, and below "hour" with the default duration does not either.
  EXPECT_TRUE((*list.data)[0].coolDownTime->HasCoolDown());
  EXPECT_FALSE((*list.data)[1].coolDownTime->HasCoolDown()) << "no unit, no cool-down";
  EXPECT_EQ((*list.data)[0].properties->efficiency, (std::vector<std::int64_t>{1, 2}));
  CoolDownTime zero;
  zero.unit = "hour";
  EXPECT_FALSE(zero.HasCoolDown()) << "no duration, no cool-down";

  auto tasks = Read<TasksListResult>(
      R"({"data":[{"id":1,"name":"CheckIn7Days","title":{"en":"7-day"},)"
      R"("subTasks":[{"id":2,"rewards":[{"type":"token","asset":"QVT","amount":"10"}],"subTasks":[]}]}],"success":true})");
  ASSERT_TRUE(tasks.data);
  const auto& task = (*tasks.data)[0];
  EXPECT_EQ(task.name, "CheckIn7Days");
  EXPECT_EQ(task.title->en, "7-day");
  ASSERT_EQ(task.subTasks->size(), 1u);
  EXPECT_EQ((*(*task.subTasks)[0].rewards)[0].amount, "10");
}

TEST(NFTSDataDerived, IdIsTheTokenAddressWhenPresentElseTheRecordId) {
  struct Case {
    const char* json;
    const char* id;
  };
  // Presence decides, not content: with id 0 and an empty tokenAddress the result is "" and not
  // "0". The record id is used just when the address is none, and keeps its sign.
  const Case cases[] = {
      {R"({"id":5,"tokenAddress":"0xT0KEN"})", "0xT0KEN"},
      {R"({"id":5})", "5"},
      {R"({"id":0,"tokenAddress":""})", ""},
      {R"({"id":-3})", "-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read<NFTSData>(c.json).ID(), c.id) << c.json;
}

TEST(NFTSDataDerived, IdNamePrefersTheTokenIdThenTheRecordIdThenTheCollectibleNumber) {
  struct Case {
    const char* json;
    const char* name;
  };
  // The personalized value is JSON text inside a JSON string, hence the escaped quotes. The number
  // comes from its tokenId, then nftId, then id, and a 0 in the first two means "go on": tokenId
  // 0, nftId 7 and id 42 give "#7". Unreadable, empty or absent text is passed over in the same
  // way.
  const Case cases[] = {
      {R"({"id":42,"nftId":0,"personalized":"{\"tokenId\":0}"})", "#42"},
      {R"({"id":42,"nftId":7,"personalized":"{\"tokenId\":0}"})", "#7"},
      {R"({"id":42,"nftId":7,"personalized":"{\"tokenId\":9}"})", "#9"},
      {R"({"id":42,"nftId":7,"personalized":"not json"})", "#7"},
      {R"({"id":42,"nftId":0,"personalized":""})", "#42"},
      {R"({"id":42,"nftId":0})", "#42"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read<NFTSData>(c.json).IDName(), c.name) << c.json;
}

TEST(NFTSDataDerived, QualityNamesCoverZeroToSixAndEverythingElseIsUnknown) {
  const char* names[] = {"free", "common", "uncommon", "rare", "epic", "legend", "mythology"};
  // The quality is the index into names, so the order of the array is part of the check: 0 is
  // "free" and 6 is "mythology".
  for (int q = 0; q < 7; ++q) {
    NFTSData d;
    d.quality = q;
    EXPECT_EQ(d.QualityName(), names[q]);
  }
  // -1 is the default of a record without a quality key, and 7 is the first value past the last
  // name.
  for (std::int64_t q : {-1LL, 7LL, 100LL}) {
    NFTSData d;
    d.quality = q;
    EXPECT_EQ(d.QualityName(), "?") << q;
  }
}

TEST(NFTSDataDerived, EmbeddedRecordsAreReadOnFirstUseHeldAndRetriedWhileUnreadable) {
  NFTSData d;
  // An empty text gives null, and that null is not held: the next call, made after the text has
  // changed, parses again.
  d.properties = "";
  EXPECT_EQ(d.TolvansProperties(), nullptr);
  d.properties = R"({"efficiency":[3,8],"health":30,"stamina":10})";
  auto props = d.TolvansProperties();
  ASSERT_TRUE(props) << "asked again, the text is read again";
  EXPECT_EQ(props->stamina, 10);
  EXPECT_EQ(props->healthStart, -1);
  // Once a read has succeeded, assigning the text no longer changes the result: 99 is written, yet
  // 10 comes back. Code that edits properties directly after the first use would keep seeing the
  // old values.
  d.properties = R"({"stamina":99})";
  EXPECT_EQ(d.TolvansProperties()->stamina, 10) << "held after the first successful read";
  d.properties.reset();
  NFTSData broken;
  // Text that is valid JSON but has a wrongly typed value also gives null, without a partly filled
  // record.
  broken.properties = R"({"stamina":"ten"})";
  EXPECT_EQ(broken.TolvansProperties(), nullptr);

  NFTSData p;
  // The setter keeps two things in step: the serialised text in personalized, and the very object
  // passed in, which the getter returns by the same pointer. IDName() then sees the new tokenId.
  // Passing null clears both.
  auto rec = std::make_shared<TolvansPersonalized>();
  rec->avatar = "tolvan_3.png";
  rec->tokenId = 12;
  p.SetTolvansPersonalized(rec);
  EXPECT_EQ(p.personalized, R"({"avatar":"tolvan_3.png","tokenId":12})");
  EXPECT_EQ(p.TolvansPersonalized(), rec);
  EXPECT_EQ(p.IDName(), "#12");
  p.SetTolvansPersonalized(nullptr);
  EXPECT_FALSE(p.personalized);
  EXPECT_EQ(p.TolvansPersonalized(), nullptr);
}

TEST(WalletLoginDataConversions, CopyTheLoginFieldsAndTakeTheWords) {
  auto data = Read<WalletLoginData>(
      R"({"loginTime":1,"refreshTime":2,"expiresIn":3,"walletAddress":"0xA","token":"t","userId":4,)"
      R"("userName":"n","email":"e@x"})");
  EmailLoginData login = data.toLoginData();
  // Comparing the serialised texts covers the whole record at once, so a field forgotten in the
  // conversion, or one copied to the wrong place, shows up as a difference.
  EXPECT_EQ(engine::ToJsonText(login), engine::ToJsonText(data)) << "all eight fields, one to one";
  WalletRegisterResultData wallet = data.toWalletRegisterResultData(std::string("w1 w2"));
  // The email is dropped here and the words are added as the last key; the exact comparison also
  // fixes the key order.
  EXPECT_EQ(engine::ToJsonText(wallet),
            R"({"loginTime":1,"refreshTime":2,"expiresIn":3,"walletAddress":"0xA","token":"t","userId":4,)"
            R"("userName":"n","words":"w1 w2"})");
}

TEST(ChainUtility, TimeConversionsAndAmounts) {
  // A millisecond is 10000 ticks, so the extra 9999 is the largest remainder that must still be
  // cut off: the result stays 1000 and does not become 1001.
  Utility::SetClock([] { return Utility::kTicksAt1970 + 1000 * Utility::kTicksPerMillisecond + 9999; });
  EXPECT_EQ(Utility::MillisecondNow(), 1000) << "1970-01-01T00:00:01 UTC, truncated";
  Utility::SetClock(nullptr);
  EXPECT_EQ(Utility::CovertMillisecondToTicks(0), 621355968000000000LL);
  EXPECT_EQ(Utility::CovertMillisecondToTicks(1000), 621355968010000000LL);
  std::int64_t now = Utility::MillisecondNow();
  EXPECT_GT(now, 1600000000000LL);
  // now is read before UtcTicksNow() and has lost its part below a millisecond, so the difference
  // is zero or negative. Reading the two in the other order could make it positive.
  EXPECT_LE((Utility::CovertMillisecondToTicks(now) - Utility::UtcTicksNow()) / Utility::kTicksPerMillisecond, 0);

  struct Case {
    std::int64_t amount;
    std::int64_t units;
  };
  // One unit is 1000000, and the division cuts towards zero on both sides: -1500000 gives -1 and
  // -999999 gives 0, where rounding down would give -2 and -1.
  const Case cases[] = {{2999999, 2}, {-1500000, -1}, {999999, 0}, {1000000, 1}, {0, 0}, {-999999, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Utility::CovertAmount(c.amount), c.units) << c.amount;
    EXPECT_EQ(Utility::CovertAmount(std::to_string(c.amount)), c.units) << c.amount;
  }
  // The whole text must be a number. Trailing letters give 0 and not the leading 12, and a value
  // beyond 64 bits gives 0 and not the nearest limit.
  EXPECT_EQ(Utility::CovertAmount(std::string_view("12abc")), 0);
  EXPECT_EQ(Utility::CovertAmount(std::string_view("")), 0);
  EXPECT_EQ(Utility::CovertAmount(std::string_view("99999999999999999999")), 0) << "out of range";
}

TEST(ChainUtility, Sha256OfUtf8TextAsLowerCaseHex) {
  EXPECT_EQ(NFTServer::GetSHA256HashFromString(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(NFTServer::GetSHA256HashFromString("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These are six UTF-8 bytes for two characters. The digest is 32 bytes whatever the input
  // length, hence 64 hex digits; just the length is checked here.
  EXPECT_EQ(NFTServer::GetSHA256HashFromString("\xE4\xBD\xA0\xE5\xA5\xBD").size(), 64u);
}

TEST(ChainUtility, WithdrawalIdsJoinWithCommas) {
  using NFT::API::Withdraw;
  EXPECT_EQ(Withdraw::JoinIds({"a", "b", "c"}), "a,b,c");
  EXPECT_EQ(Withdraw::JoinIds({"only"}), "only");
  // An empty list joins to an empty text, without a stray comma.
  EXPECT_EQ(Withdraw::JoinIds({}), "");
}

// Runs the level counter at chosen moments. The time is pinned through the process-wide clock of
// Utility, so each test in this fixture has to leave the real clock behind.
class DailyCounterTest : public tolvan::test::WorldTest {
 protected:
  // Done here and not at the end of a test body, because gtest runs TearDown also after a failed
  // ASSERT has left the body early.
  void TearDown() override {
    Utility::SetClock(nullptr);
    WorldTest::TearDown();
  }
  // The lambda holds its own copy of ticks, so the clock stays valid after this call returns and
  // stands still until the next At().
  void At(std::int64_t ticks) {
    Utility::SetClock([ticks] { return ticks; });
  }
};

TEST_F(DailyCounterTest, CountsWithinOneUtcDayAndStartsAgainOnTheNext) {
  const std::int64_t day = 739000LL * Utility::kTicksPerDay;  // a midnight, UTC
  const std::int64_t hour = Utility::kTicksPerDay / 24;
  NFTServer* s = NFTServer::Instance();

  At(day + 10 * hour);
  // Reading is free of side effects while nothing is stored: the count is 0 and neither key is
  // created.
  EXPECT_EQ(s->CompleteLevelNum(), 0) << "first read ever";
  EXPECT_FALSE(Prefs::HasKey(NFTServer::kCompleteLevelNumKey)) << "and nothing stored";
  EXPECT_FALSE(Prefs::HasKey(NFTServer::kCompleteLevelNumTimeKey));

  s->SetCompleteLevelNum(3);
  // Setting the count also stores the moment, as the decimal text of the ticks. That text decides
  // later whether the count still belongs to the current day.
  EXPECT_EQ(Prefs::GetString(NFTServer::kCompleteLevelNumTimeKey), std::to_string(day + 10 * hour));
  EXPECT_NE(tolvan::test::ReadWholeFile(Prefs::FilePath()).find("NFT_CompleteLevelNum"), std::string::npos)
      << "flushed";

  // This is the last tick before midnight. Reading leaves the stored time at 10:00, so repeated
  // reads do not stretch the period.
  At(day + 24 * hour - 1);
  EXPECT_EQ(s->CompleteLevelNum(), 3) << "same UTC day";
  EXPECT_EQ(Prefs::GetString(NFTServer::kCompleteLevelNumTimeKey), std::to_string(day + 10 * hour));

  // Just 14 hours have passed since the write at 10:00, yet the count starts again: the calendar
  // day in UTC is compared, not the elapsed time.
  At(day + 24 * hour);
  EXPECT_EQ(s->CompleteLevelNum(), 0) << "a later UTC day";
  // The fallback of -1 tells a stored 0 from a missing key, so this proves that the read wrote the
  // new count back, together with the new time checked next.
  EXPECT_EQ(Prefs::GetInt(NFTServer::kCompleteLevelNumKey, -1), 0);
  EXPECT_EQ(Prefs::GetString(NFTServer::kCompleteLevelNumTimeKey), std::to_string(day + 24 * hour));

  // Written past the setter, to pair a real count with a time that cannot be parsed. The 5 must
  // not survive, since its day is unknown.
  Prefs::SetInt(NFTServer::kCompleteLevelNumKey, 5);
  Prefs::SetString(NFTServer::kCompleteLevelNumTimeKey, "garbage");
  EXPECT_EQ(s->CompleteLevelNum(), 0) << "an unreadable time starts the count again";
}

}  // namespace
