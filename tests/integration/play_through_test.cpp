// One whole play-through of tolvan-run as a player makes it, headless with
// the embedded back end and a data folder of its own: the onboarding (a new
// wallet), the gift, three levels won, a lost level retried and won, the
// shop (a skin bought), the museum, a challenge played, and the end of the
// game. The program runs once; the checks then read, one part each, what it
// left behind: the steps in the log, the analytics, the save record, the
// back end's books, and that no secret reached a plain file.
//
// The run is the same every time: every draw the game makes (the levels'
// groups, the shop's skin) comes from its generator seeded by --seed, and
// headless frames advance by a fixed 1/60 s. Level 25 is the first level the
// autoplaying player can lose; with seed 10 it wins 25, 26 and 27, loses 28
// once and wins it on the retry. A change to the levels or to the engine's
// simulation may change the runs; the first failing step then says so, and
// another seed with that pattern is found with
//   tolvan-run --headless --autoplay --level 25 --seed S --seconds 300
// (the "Complete" and "Fail" lines of analytics.jsonl). Only the back end's
// level earnings are drawn from the system's random source, so those are
// checked against the creature's range and summed from its own ledger.

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/integration/RunGameSupport.h"

namespace play_through_test {

using tolvan::test::Quote;
using tolvan::test::ReadText;

// The play-through's own settings.
constexpr int kFirstLevel = 25;
constexpr int kStartDiamonds = 500;
constexpr int kSeed = 10;
// The level counter once 25 to 28 are won: the tour's visits wait for it.
constexpr int kTourLevel = 29;
// The shop's price of a random locked skin (ShopUI), and the skins a fresh
// record holds (skin 1 unlocked and worn).
constexpr int kSkinPrice = 1000;
constexpr int kSkins = 6;
// The back end's rules: a new wallet's gift creature earns 3 to 8 whole QVT
// a won level for one of its 10 stamina points; the first day of the
// seven-day check-in pays 10 QVT. Amounts are kept in units of 10^-8.
constexpr std::int64_t kGiftEffMin = 3, kGiftEffMax = 8, kGiftStamina = 10;
constexpr std::int64_t kFirstCheckIn = 10;
constexpr std::int64_t kUnitsPerWhole = 100000000;

struct PlayThrough {
  std::filesystem::path dir, data;
  int status = -1;
  std::string output, log, analytics, prefs;
};

// A challenge row of the shipped table.
struct Challenge {
  int id = 0, requireLevel = 0, firstReward = 0, levelId = 0;
};

std::vector<Challenge> ChallengeTable() {
  auto table = nlohmann::json::parse(ReadText(tolvan::test::SourceDir() / "assets/Cfg/SpecialLevelTable.json"));
  std::vector<Challenge> rows;
  for (const auto& r : table["tables"])
    rows.push_back({r["ID"].get<int>(), r["RequireLevel"].get<int>(), r["FirstReward"].get<int>(),
                    r["LevelID"].get<int>()});
  return rows;
}

size_t Count(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "  " + l + "\n";
  return out;
}

// A won run's result line (" 倍数 <multiple> 钻石数 <reward>  全解锁加成 <bonus>"):
// the finish's multiple, the diamonds paid, the bonus for the last end model.
struct WinLine {
  double multiple = 0;
  int reward = 0;
  double bonus = 0;
};

std::vector<WinLine> WinLines(const std::string& log) {
  std::vector<WinLine> out;
  static const std::regex line(" 倍数 ([0-9.]+) 钻石数 ([0-9]+)  全解锁加成  ([0-9.]+)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    out.push_back({std::stod((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3])});
  return out;
}

// The least a win pays by the squad's rules, with no diamond picked up: a
// normal level 10 a multiple, 10 and the bonus; a challenge its multiple
// (at least 1) times 5, and its first-completion bonus.
int LeastNormalReward(const WinLine& w) { return static_cast<int>(std::ceil(w.multiple * 10 + 10 + w.bonus - 1e-3)); }
int LeastChallengeReward(const WinLine& w, int firstReward) {
  return static_cast<int>(std::ceil(std::max(w.multiple, 1.0) * 5 - 1e-3)) + firstReward;
}

// Read-only rows of the back end's database.
class Database {
 public:
  explicit Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& error() const { return error_; }
  // Every row of a query, each column as text (NULL as "").
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* st = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "query failed: " << sql << ": " << (db_ ? sqlite3_errmsg(db_) : error_.c_str());
      return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        row.emplace_back(v ? reinterpret_cast<const char*>(v) : "");
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
};

class PlayThroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(TOLVAN_RUN_PROGRAM)) << "build tolvan-run first: " << TOLVAN_RUN_PROGRAM;
    run_.dir = tolvan::test::MakeTempDir("playthrough");
    run_.data = run_.dir / "data";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(run_.dir, ec);
  }

  // The one run of the program; its output and its files' text go to run_.
  void Play() {
    const std::string tour = "shop@" + std::to_string(kTourLevel) + ",museum@" + std::to_string(kTourLevel) +
                             ",challenge@" + std::to_string(kTourLevel) + ",quit";
    // Fifteen minutes of game time is far more than the tour takes; its
    // "quit" ends the program well before.
    const std::string cmd = Quote(TOLVAN_RUN_PROGRAM) + " --assets " +
                            Quote((tolvan::test::SourceDir() / "assets").string()) + " --data-dir " +
                            Quote(run_.data.string()) + " --headless --seed " + std::to_string(kSeed) +
                            " --level " + std::to_string(kFirstLevel) + " --money " +
                            std::to_string(kStartDiamonds) + " --autoplay-tour " + tour + " --seconds 900 > " +
                            Quote((run_.dir / "out.txt").string()) + " 2>&1";
    const int rc = std::system(cmd.c_str());
    run_.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    run_.output = ReadText(run_.dir / "out.txt");
    run_.log = ReadText(run_.data / "log.txt");
    run_.analytics = ReadText(run_.data / "analytics.jsonl");
    run_.prefs = ReadText(run_.data / "prefs.json");
  }

  // What the run left behind, one part each.
  void CheckSteps() const;
  void CheckAnalytics() const;
  void CheckSaveRecord() const;
  void CheckBackEnd() const;
  void CheckNoSecret() const;

  static std::string Head(const std::string& text, size_t lines) {
    auto all = Lines(text);
    all.resize(std::min(lines, all.size()));
    return Joined(all);
  }
  static std::string Tail(const std::string& text, size_t lines) {
    auto all = Lines(text);
    std::vector<std::string> last(all.end() - static_cast<long>(std::min(lines, all.size())), all.end());
    return Joined(last);
  }
  nlohmann::json Save() const {
    auto prefs = nlohmann::json::parse(run_.prefs, nullptr, false);
    if (!prefs.is_object() || !prefs.contains("TolvanRun_SAVE_DATA")) return {};
    return nlohmann::json::parse(prefs["TolvanRun_SAVE_DATA"].get<std::string>(), nullptr, false);
  }
  // The wallet record the game keeps in the protected store (the register
  // answer's data: address, words, token).
  nlohmann::json Wallet() const {
    engine::AppSettings s;
    s.dataDir = run_.data;
    s.consoleLevel = engine::LogLevel::None;
    std::string error;
    if (!engine::Application::Initialise(s, &error)) {
      ADD_FAILURE() << error;
      return {};
    }
    auto text = engine::ProtectedStore::Get("NFT_WalletData");
    engine::Application::Shutdown();
    auto record = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    return record.is_object() && record.contains("data") ? record["data"] : nlohmann::json();
  }

  PlayThrough run_;
};

// Every tap the player made, in order, and the game's own lines between
// them: each step must follow the one before.
void PlayThroughTest::CheckSteps() const {
  struct Step {
    std::string what, line;
  };
  std::vector<Step> steps = {
      {"onboarding: register a new wallet", "autoplay taps NFT_WalletCreate/RegisterBtn"},
      {"onboarding: the back end registered it", "注册钱包成功，开始钱包登陆"},
      {"onboarding: complete", "autoplay taps NFT_WalletRegister/CompleteBtn"},
      {"onboarding: logged in", "钱包登陆成功"},
      {"the first level loads", "levelID  " + std::to_string(kFirstLevel)},
      {"the gift is claimed", "autoplay taps NFT_Gift/CLAIMBtn"},
      {"the sign-in claims and closes", "autoplay taps NFT_SignIn/CloseBtn"},
      {"the sign-in's tips close", "autoplay taps NFT_BuyTips/CloseBtn"},
  };
  auto won = [&](int level, int next) {
    const std::string at = "level " + std::to_string(level) + ": ";
    steps.push_back({at + "the run starts", "autoplay taps MainUI/StartGo"});
    steps.push_back({at + "the squad wins", " 倍数 "});
    steps.push_back({at + "the success panel's plain way on", "autoplay taps SucceedUI/CancelBtn"});
    steps.push_back({at + "the earnings are settled and skipped", "autoplay taps NFT_Result/SkipBtn"});
    steps.push_back({at + "the next level loads", "levelID  " + std::to_string(next)});
  };
  won(25, 26);
  won(26, 27);
  won(27, 28);
  steps.push_back({"level 28: the run starts", "autoplay taps MainUI/StartGo"});
  steps.push_back({"level 28: the squad is lost and the plain retry tapped", "autoplay taps FailUI/RetryBtn"});
  steps.push_back({"level 28: the level loads again", "levelID  28"});
  won(28, kTourLevel);
  const std::vector<Step> tour = {
      {"the shop opens", "autoplay taps MainUI/SkinBtn"},
      {"the shop: buy", "autoplay taps ShopUI/Btn1"},
      {"the shop closes", "autoplay taps ShopUI/CloseBtn"},
      {"the shop is left", "autoplay tour: shop done"},
      {"the museum opens", "autoplay taps MainUI/MuseumBtn"},
      {"the museum is cancelled", "autoplay taps MuseumUI/CancelBtn"},
      {"the museum is left", "autoplay tour: museum done"},
      {"the challenge screen opens", "autoplay taps MainUI/ThreatBtn"},
      {"the challenge: play", "autoplay taps ThreatUI/Btn1"},
      {"the challenge level loads", "levelID  101"},
      {"the challenge run starts", "autoplay taps MainUI/StartGo"},
      {"the challenge's first-completion bonus", "挑战关卡加成  100"},
      {"the challenge is won", " 倍数 "},
      {"the challenge: the success panel's plain way on", "autoplay taps SucceedUI/CancelBtn"},
      {"the challenge: the earnings are settled and skipped", "autoplay taps NFT_Result/SkipBtn"},
      {"back at the level of the counter", "levelID  " + std::to_string(kTourLevel)},
      {"the game ends", "autoplay tour: quit"},
  };
  steps.insert(steps.end(), tour.begin(), tour.end());

  const std::string& log = run_.log;
  size_t at = 0;
  std::string previous = "the start";
  for (const Step& step : steps) {
    const size_t found = log.find(step.line, at);
    ASSERT_NE(found, std::string::npos) << "step \"" << step.what << "\" (" << step.line << ") did not come after \""
                                        << previous << "\"; the log from there:\n"
                                        << Head(log.substr(at), 30);
    at = found + step.line.size();
    previous = step.what;
  }
  // And no tap besides: the list of taps is the steps' taps exactly.
  std::vector<std::string> taps, expected;
  for (const auto& line : Lines(log))
    if (line.rfind("autoplay taps ", 0) == 0) taps.push_back(line);
  for (const Step& step : steps)
    if (step.line.rfind("autoplay taps ", 0) == 0) expected.push_back(step.line);
  EXPECT_EQ(taps, expected) << "taps made:\n" << Joined(taps);
  EXPECT_EQ(log.find("LookBtn"), std::string::npos) << "a video was asked for";
}

// The progression events: every run's start and its end, in order.
void PlayThroughTest::CheckAnalytics() const {
  std::vector<std::string> events;
  for (const auto& line : Lines(run_.analytics)) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    if (e.value("category", "") == "progression") {
      const std::string status = e.value("status", "");
      // A start carries its level as its score, a result as its third part.
      const std::string level = status == "Start" ? std::to_string(e.value("score", 0)) : e.value("part3", "");
      events.push_back(status + " " + level);
    } else if (e.value("category", "") == "design") {
      events.push_back(e.value("eventId", ""));
    }
  }
  const std::vector<std::string> expected = {
      "NFT:Register_CreateWallet_click", "NFT:Register_CreateWallet_finish",
      "Start 25", "Complete 25", "Start 26", "Complete 26", "Start 27", "Complete 27",
      "Start 28", "Fail 28", "Start 28", "Complete 28",
      "Start 101", "Complete 101"};
  EXPECT_EQ(events, expected) << "events:\n" << Joined(events);
}

void PlayThroughTest::CheckSaveRecord() const {
  const nlohmann::json save = Save();
  ASSERT_TRUE(save.is_object()) << run_.prefs;
  EXPECT_EQ(save["level"], kTourLevel) << "four levels won from " << kFirstLevel;

  // Diamonds: the start, each win's reward as the squad's result line gives
  // it, and the skin's price once.
  const std::vector<WinLine> wins = WinLines(run_.log);
  ASSERT_EQ(wins.size(), 5u) << "one result line a won run (25, 26, 27, 28, the challenge)";
  int beforeShop = kStartDiamonds;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GE(wins[i].reward, LeastNormalReward(wins[i])) << "win " << i + 1;
    beforeShop += wins[i].reward;
  }
  ASSERT_GE(beforeShop, kSkinPrice) << "the diamonds at the shop cannot pay for a skin";
  EXPECT_EQ(save["money"], beforeShop - kSkinPrice + wins[4].reward);

  // The bought skin: one skin unlocked besides the first, and it is worn.
  ASSERT_EQ(save["Skins"].size(), static_cast<size_t>(kSkins));
  std::vector<int> unlocked;
  for (const auto& skin : save["Skins"])
    if (skin["Active"].get<bool>()) unlocked.push_back(skin["ID"].get<int>());
  ASSERT_EQ(unlocked.size(), 2u) << save.dump();
  EXPECT_EQ(unlocked[0], 1);
  EXPECT_EQ(save["SkinSelectID"], unlocked[1]) << "the bought skin is worn";

  // The challenges the counter had passed when the screen opened are
  // unlocked and saved, in table order; the first, played and won, has its
  // first-completion bonus paid, and paid once.
  std::vector<Challenge> table = ChallengeTable();
  ASSERT_FALSE(table.empty());
  nlohmann::json threats = nlohmann::json::array();
  for (const Challenge& c : table)
    if (kTourLevel > c.requireLevel)
      threats.push_back({{"ID", c.id}, {"LevelID", c.levelId}, {"FirstReward", c.id == table.front().id}});
  EXPECT_EQ(save["Threats"], threats);
  EXPECT_EQ(Count(run_.log, "挑战关卡加成"), 1u);
  EXPECT_NE(run_.log.find("挑战关卡加成  " + std::to_string(table.front().firstReward)), std::string::npos);
  EXPECT_GE(wins[4].reward, LeastChallengeReward(wins[4], table.front().firstReward));

  // The museum showed the record's end models (its line "group   index")
  // and changed nothing: the record still holds them.
  const size_t museum = run_.log.find("autoplay tour: museum\n");
  ASSERT_NE(museum, std::string::npos);
  std::smatch shown;
  const std::string after = run_.log.substr(museum);
  ASSERT_TRUE(std::regex_search(after, shown, std::regex("\\n([0-9]+)   ([0-9]+)\\n"))) << Head(after, 10);
  EXPECT_EQ(std::stoi(shown[1]), save["EndGroupID"].get<int>());
  EXPECT_EQ(std::stoi(shown[2]), save["EndIndex"].get<int>());
  EXPECT_EQ(save["AllUnLock"], false);
}

// The wallet the onboarding registered holds what the back end paid it: the
// first check-in, and one level's earnings for each of the five wins the
// game settled, each within the gift creature's range.
void PlayThroughTest::CheckBackEnd() const {
  const nlohmann::json wallet = Wallet();
  ASSERT_TRUE(wallet.is_object() && wallet.contains("walletAddress")) << "no wallet in the protected store";
  Database db(run_.data / "backend" / "backend.sqlite");
  ASSERT_TRUE(db.error().empty()) << db.error();

  auto users = db.Rows("SELECT id, address FROM users");
  ASSERT_EQ(users.size(), 1u) << "one wallet registered";
  EXPECT_EQ(users[0][1], wallet["walletAddress"].get<std::string>());
  const std::string user = users[0][0];

  auto creatures =
      db.Rows("SELECT id, type, eff_min, eff_max, stamina_max, stamina_left FROM tolvans WHERE user_id = " + user);
  ASSERT_EQ(creatures.size(), 1u) << "the gift creature only";
  const auto& gift = creatures[0];
  EXPECT_EQ(gift[1], "0");
  EXPECT_EQ(std::stoll(gift[2]), kGiftEffMin);
  EXPECT_EQ(std::stoll(gift[3]), kGiftEffMax);
  EXPECT_EQ(std::stoll(gift[4]), kGiftStamina);

  const size_t settled = Count(run_.log, "autoplay taps NFT_Result/SkipBtn");
  EXPECT_EQ(settled, 5u);
  EXPECT_EQ(std::stoll(gift[5]), kGiftStamina - static_cast<std::int64_t>(settled)) << "one stamina point a win";

  std::int64_t total = 0;
  int checkIns = 0;
  std::vector<std::int64_t> earned;
  for (const auto& row : db.Rows("SELECT account, asset, delta, kind, ref FROM ledger WHERE user_id = " + user +
                                 " ORDER BY id")) {
    SCOPED_TRACE(row[3] + " " + row[2]);
    EXPECT_EQ(row[0], "spending");
    EXPECT_EQ(row[1], "QVT");
    const std::int64_t delta = std::stoll(row[2]);
    total += delta;
    if (row[3] == "checkin") {
      ++checkIns;
      EXPECT_EQ(delta, kFirstCheckIn * kUnitsPerWhole);
    } else if (row[3] == "earned") {
      earned.push_back(delta);
      EXPECT_EQ(row[4], "tolvan:" + gift[0]);
      EXPECT_EQ(delta % kUnitsPerWhole, 0);
      EXPECT_GE(delta, kGiftEffMin * kUnitsPerWhole);
      EXPECT_LE(delta, kGiftEffMax * kUnitsPerWhole);
    } else {
      ADD_FAILURE() << "an entry the play-through did not make: " << row[3];
    }
  }
  EXPECT_EQ(checkIns, 1);
  EXPECT_EQ(earned.size(), settled) << "one earnings entry for each earnings screen the player skipped";

  std::map<std::string, std::pair<std::int64_t, std::int64_t>> balances;
  for (const auto& row : db.Rows("SELECT asset, free, freeze FROM balances WHERE user_id = " + user))
    balances[row[0]] = {std::stoll(row[1]), std::stoll(row[2])};
  ASSERT_TRUE(balances.count("QVT"));
  EXPECT_EQ(balances["QVT"].first, total);
  EXPECT_EQ(balances["QVT"].second, 0);
  for (const auto& [asset, amounts] : balances)
    if (asset != "QVT") {
      EXPECT_EQ(amounts, std::make_pair(std::int64_t{0}, std::int64_t{0})) << asset;
    }
}

// The recovery words and the session token stay in the protected store:
// none of the other files of the data folder (the back end's database keeps
// only their hashes), nor the console, holds them.
void PlayThroughTest::CheckNoSecret() const {
  const nlohmann::json wallet = Wallet();
  ASSERT_TRUE(wallet.is_object());
  std::vector<std::pair<std::string, std::string>> secrets;
  for (const char* field : {"words", "token"})
    if (wallet.contains(field) && wallet[field].is_string() && !wallet[field].get<std::string>().empty())
      secrets.emplace_back(field, wallet[field].get<std::string>());
  ASSERT_EQ(secrets.size(), 2u) << "the wallet record lacks its words or its token";
  std::vector<std::pair<std::string, std::string>> files = {{"console", run_.output}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(run_.data)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.rfind("protected.", 0) == 0) continue;
    files.emplace_back(std::filesystem::relative(entry.path(), run_.data).string(), ReadText(entry.path()));
  }
  for (const auto& [file, text] : files)
    for (const auto& [what, secret] : secrets)
      // The message names the file and the kind of secret, never the secret.
      EXPECT_EQ(text.find(secret), std::string::npos) << file << " holds the wallet's " << what;
}

TEST_F(PlayThroughTest, AWholePlayThroughEndsWithTheExpectedRecordAndBalances) {
  // The game's main screen refuses a start without a network.
  if (engine::Network::Probe() == engine::Reachability::NotReachable) GTEST_SKIP() << "this machine reports no network";
  Play();
  ASSERT_EQ(run_.status, 0) << run_.output;
  ASSERT_NE(run_.log.find("autoplay tour: quit"), std::string::npos)
      << "the play-through did not reach the end of its tour; the log's last lines:\n"
      << Tail(run_.log, 40);
  {
    SCOPED_TRACE("the steps in the log");
    CheckSteps();
  }
  {
    SCOPED_TRACE("the analytics");
    CheckAnalytics();
  }
  {
    SCOPED_TRACE("the save record");
    CheckSaveRecord();
  }
  {
    SCOPED_TRACE("the back end's books");
    CheckBackEnd();
  }
  {
    SCOPED_TRACE("the secrets");
    CheckNoSecret();
  }
}

}  // namespace play_through_test
