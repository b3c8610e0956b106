// The protocol contract: every message of the client's catalogue, sent by the real client
// (chain/api) to the real back end, and every answer read strictly into the client's record
// for it (tests/chain/RecordContract.h). A field renamed on one side, a request field the
// other side does not read, or a key written outside the records fails here.
//
// One back end and one registered player serve the whole catalogue, in the order a player
// meets the messages; the answers pass through a small forwarding server on loopback, which
// keeps the text of each as it went by.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "backend/Server.h"
#include "backend/Service.h"
#include "chain/api/NFTApi.h"
#include "protocol/ShopRecords.h"
#include "protocol/WalletRecords.h"
#include "tests/chain/ChainBackendSupport.h"
#include "tests/chain/ChainTestSupport.h"
#include "tests/chain/RecordContract.h"

using tolvan::test::RecordMismatches;

using namespace NFT::API;

namespace {

// Forwards every request to the back end as it came and keeps the last answer of each path.
class AnswerTap {
 public:
  // A default Answer keeps status 0, which no real HTTP reply has, so an endpoint that was not
  // asked, or whose forward failed, cannot be mistaken for one that was answered.
  struct Answer {
    int status = 0;
    std::string body;
  };

  // The port is bound before the thread starts, so BaseUrl is valid as soon as the constructor
  // returns. The wait at the end matters too: listening begins on the other thread, and without it
  // the first request or an early stop could come before the server runs.
  explicit AnswerTap(int backendPort) : backend_("127.0.0.1", backendPort) {
    backend_.set_keep_alive(true);
    auto forward = [this](const httplib::Request& req, httplib::Response& res) { Forward(req, res); };
    server_.Get(".*", forward);
    server_.Post(".*", forward);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Stopping makes listen_after_bind return, which lets the join finish. Both must happen before
  // the members go, because the thread uses server_ and the handlers use the client, the mutexes
  // and the map.
  ~AnswerTap() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // Ends in a slash because the endpoint name is appended to it. The prefix must stay the same as
  // the one Last puts before its key, or no answer would be found.
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1/"; }

  // The last answer to "/api/v1/<endpoint>"; status 0 when none went by.
  Answer Last(const std::string& endpoint) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = answers_.find("/api/v1/" + endpoint);
    return it == answers_.end() ? Answer{} : it->second;
  }
  // Exchange calls this before each send. user:sendVerifyCode goes out three times, and without
  // the clearing an old answer could stand in for one that never came.
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.clear();
  }

 private:
  // Runs on the server's own threads. Of the request headers only the authorization and the
  // content type are passed on, so a message that came to need another header would have to have
  // it added here.
  void Forward(const httplib::Request& req, httplib::Response& res) {
    httplib::Headers headers;
    if (req.has_header("authorization")) headers.emplace("authorization", req.get_header_value("authorization"));
    std::lock_guard<std::mutex> send(sendMutex_);  // one client connection, one request at a time
    // The full target goes to the back end, query included, while the answer is stored under the
    // bare path, so a GET with parameters is still found by its endpoint name.
    httplib::Result r = req.method == "POST"
                            ? backend_.Post(req.target, headers, req.body, req.get_header_value("Content-Type"))
                            : backend_.Get(req.target, headers);
    // If the back end cannot be reached this stays at status 0 while the client is told 502. The
    // test then fails on the status, with 0 showing that the forward itself broke.
    Answer a;
    if (r) {
      a = Answer{r->status, r->body};
      res.status = r->status;
      res.set_content(r->body, r->get_header_value("Content-Type"));
    } else {
      res.status = 502;
    }
    // The answer is stored before the handler returns, and httplib sends the response only after
    // that. So once the client's callback has run, Last already finds the text. This lock is taken
    // inside sendMutex_, while Last and Forget take only this one, so the two cannot deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[req.path] = a;
  }

  httplib::Client backend_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex sendMutex_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
};

// Every message the client can send (chain/api); game:rewardRecords has an address only.
const char* const kCatalogue[] = {
    "wallet:register",     "wallet:create",       "wallet:login",        "wallet:refreshToken",
    "wallet:balance",      "wallet:exportKey",    "user:emailLogin",     "user:bindEmail",
    "user:sendVerifyCode", "user:modifyName",     "user:setAvatar",      "user:avatarList",
    "user:profile",        "server:status",       "game:getUsingTolvan", "game:setUsingTolvan",
    "game:stamina",        "game:earnedCalculation", "nfts:myTolvans",   "sys:resourcesUrls",
    "game:vpnConfig",      "product:list",        "product:buy",         "tasks:list",
    "tasks:do",            "tasks:records",       "assets:balance",      "assets:exchangeRate",
    "assets:exchange",     "withdraw:queryFee",   "withdraw:apply",      "withdraw:userRecords",
    "withdraw:updateUnread",
};

// Puts the tap between the real client and a real back end. Exchange sends a message and checks
// both what the client made of the answer and the raw text that the tap kept, and notes the
// endpoint in `sent` for the comparison with the catalogue at the end of the test.
class ProtocolContract : public tolvan::test::ChainTest {
 protected:
  void SetUp() override {
    ChainTest::SetUp();
    backend::ServerOptions o;
    o.dataDir = dataDir / "backend";
    tolvan::test::SeedBackendKeys(o.dataDir);
    o.logToStderr = false;
    o.threads = 4;
    // The back end takes its time from clockMs, so time stands still for it until a test moves the
    // value, however long the frames take.
    o.clock = [this] { return clockMs.load(); };
    backendServer = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(backendServer->Start(&error)) << error;
    // Needs the port, which is asked for only after Start has succeeded. If Start fails, the
    // ASSERT leaves SetUp here with a null tap, and TearDown copes with that.
    tap = std::make_unique<AnswerTap>(backendServer->Port());
    // The client is given the tap's address but the back end's public key: the tap only passes
    // bodies along and has no key of its own.
    NFTConfig::SetBackendOverride(tap->BaseUrl(), backendServer->PublicKeyXml());
  }
  void TearDown() override {
    ChainTest::TearDown();
    // The tap goes before the back end stops, so a forward still under way has something to answer
    // it while the tap's thread is joined.
    tap.reset();
    if (backendServer) backendServer->Stop();
  }

  // Sends one message with the real client and reads its answer strictly into R, the
  // client's record for it. `success`: whether the back end is to grant it.
  template <class R, class F>
  std::shared_ptr<R> Exchange(const char* endpoint, F send, bool success = true) {
    SCOPED_TRACE(endpoint);
    // Recorded before the outcome is known: `sent` tells what was tried, and a failed exchange is
    // reported by the checks below. Being a set, it counts a repeated endpoint once.
    sent.insert(endpoint);
    tap->Forget();
    bool done = false;
    std::shared_ptr<R> record;
    send([&](std::shared_ptr<R> r) {
      record = std::move(r);
      done = true;
    });
    // EXPECT and not ASSERT throughout, since gtest's ASSERT needs a function that returns void.
    // After a timeout the checks below still run and report what did come through.
    EXPECT_TRUE(RunUntil([&] { return done; }, 20)) << endpoint << ": no callback";
    AnswerTap::Answer answer = tap->Last(endpoint);
    // A refusal is expected to arrive with status 200 as well; whether the message was granted
    // shows only in the record's `success`.
    EXPECT_EQ(answer.status, 200) << endpoint << ": " << answer.body;
    // Checks the raw text and not the record the client built, because a parsed record no longer
    // shows which keys were unknown or absent.
    EXPECT_THAT(RecordMismatches<R>(answer.body), ::testing::IsEmpty()) << endpoint << ": " << answer.body;
    EXPECT_TRUE(record) << endpoint << ": the client read no record";
    if (record) {
      EXPECT_EQ(record->success, success) << endpoint << ": " << answer.body;
    }
    // May be null, so callers that go on to use the data assert on it first.
    return record;
  }

  // A record kept as JSON text inside an answer ("properties", "personalized").
  template <class R>
  void ExpectText(const char* what, const std::optional<std::string>& text) {
    // This ASSERT leaves only the helper; the calling test is marked as failed but carries on.
    ASSERT_TRUE(text) << what;
    EXPECT_THAT(RecordMismatches<R>(*text), ::testing::IsEmpty()) << what << ": " << *text;
  }

  // The last code the back end handed out (its mailbox file: time, e-mail, type, code).
  std::string LastCode() {
    // Call it right after the exchange that asked for the code, since a later send adds a newer
    // line. Empty lines are skipped, so a trailing newline does no harm, and a missing or empty
    // file gives an empty string.
    std::ifstream in(dataDir / "backend" / "mailbox.txt");
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    // The code is the last tab-separated column: from "time, e-mail, BindEmail, 1234" with tabs
    // between, this keeps "1234".
    return last.substr(last.rfind('\t') + 1);
  }

  // In milliseconds. Atomic, so the test can move it while the back end reads it, and declared
  // before backendServer so that it outlives the server whose clock lambda reads it.
  std::atomic<std::int64_t> clockMs{1'800'000'000'000};
  std::unique_ptr<backend::Server> backendServer;
  std::unique_ptr<AnswerTap> tap;
  std::set<std::string> sent;
};

TEST_F(ProtocolContract, EveryMessageOfTheCatalogueReadsIntoItsRecord) {
  Exchange<ServerStatusResult>("server:status", [](auto cb) { Other::Instance()->Server_Status(cb); });

  auto reg = Exchange<WalletRegisterResult>(
      "wallet:register", [](auto cb) { Wallet::Instance()->Wallet_Register(NFTConfig::Instance()->Id(), cb); });
  // Everything after this depends on these two values: the words log in, and the address receives
  // the creature and the credits. The ASSERT stops the test before a null is followed.
  ASSERT_TRUE(reg && reg->data && reg->data->words && reg->data->walletAddress);
  const std::string words = *reg->data->words;
  const std::string address = *reg->data->walletAddress;
  Exchange<WalletLoginResult>("wallet:login", [&](auto cb) { Wallet::Instance()->Wallet_Login(words, cb); });
  Exchange<WalletRefreshTokenResult>("wallet:refreshToken",
                                     [](auto cb) { Wallet::Instance()->Wallet_RefreshToken(cb); });

  // Creatures: a free one from the start and a minted one, with their JSON texts.
  std::string error;
  // Goes straight to the server object and not through the protocol, so it adds nothing to `sent`.
  // It makes the list below hold two creatures, the free one first and the granted one second.
  ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
  auto tolvans = Exchange<NFTSMyTolvansResult>("nfts:myTolvans", [](auto cb) { NFTS::Instance()->NFTS_MyTolvans(cb); });
  ASSERT_TRUE(tolvans && tolvans->data);
  ASSERT_EQ(tolvans->data->size(), 2u);
  for (const NFTSData& t : *tolvans->data) {
    ExpectText<TolvansProperties>("properties", t.properties);
    // The personalized text is read only where a creature has one, while the properties are
    // required of both.
    if (t.personalized && !t.personalized->empty()) ExpectText<TolvansPersonalized>("personalized", t.personalized);
  }
  EXPECT_TRUE((*tolvans->data)[1].tokenAddress) << "the minted one";
  const std::string firstId = (*tolvans->data)[0].ID();
  Exchange<GameGetUsingTolvanResult>("game:getUsingTolvan", [](auto cb) { Game::Instance()->Game_GetUsingTolvan(cb); });
  Exchange<GameSetUsingTolvanResult>("game:setUsingTolvan",
                                     [&](auto cb) { Game::Instance()->Game_SetUsingTolvan(firstId, cb); });
  Exchange<GameStaminaResult>("game:stamina", [](auto cb) { Game::Instance()->Game_Stamina(cb); });
  Exchange<GameEarnedCalculationResult>("game:earnedCalculation",
                                        [](auto cb) { Game::Instance()->Game_EarnedCalculation(cb); });
  Exchange<ConfigSysResourcesResult>("sys:resourcesUrls", [](auto cb) { Config::Instance()->Config_SysResources(cb); });
  Exchange<ConfigGameVpnConfigResult>("game:vpnConfig",
                                      [](auto cb) { Config::Instance()->Config_GameVpnConfig("key", cb); });

  // The account.
  auto avatars = Exchange<UserAvatarListResult>("user:avatarList", [](auto cb) { User::Instance()->User_AvatarList(cb); });
  ASSERT_TRUE(avatars && avatars->data && !avatars->data->empty() && (*avatars->data)[1].id);
  const std::string avatarId = *(*avatars->data)[1].id;
  Exchange<UserSetAvatarResult>("user:setAvatar", [&](auto cb) { User::Instance()->User_SetAvatar(avatarId, cb); });
  Exchange<ModifyNameResult>("user:modifyName", [](auto cb) { User::Instance()->User_ModifyName("Contract Runner", cb); });
  const std::string email = "contract@mail.test";
  Exchange<SendVerifyCodeResult>("user:sendVerifyCode",
                                 [&](auto cb) { User::Instance()->User_SendVerifyCode(email, "BindEmail", cb); });
  // Fetched before any other code is asked for, because LastCode knows only the newest line and
  // not the type the code was made for.
  const std::string bindCode = LastCode();
  Exchange<BindEmailResult>("user:bindEmail", [&](auto cb) { User::Instance()->User_BindEmail(email, bindCode, cb); });
  Exchange<UserProfileResult>("user:profile", [](auto cb) { User::Instance()->User_Profile(cb); });
  // Asked again at once: refused, and the refusal still carries the cool-down.
  auto early = Exchange<SendVerifyCodeResult>(
      "user:sendVerifyCode", [&](auto cb) { User::Instance()->User_SendVerifyCode(email, "EmailLogin", cb); }, false);
  // The back end's clock has not moved since the BindEmail code was sent, so the cool-down is
  // still in force although this request names another type.
  ASSERT_TRUE(early && early->data);
  EXPECT_GT(early->data->cooldown, 0);
  // Moves the back end 61 seconds on at once, so the next request is granted without the test
  // having to wait.
  clockMs += 61'000;
  Exchange<SendVerifyCodeResult>("user:sendVerifyCode",
                                 [&](auto cb) { User::Instance()->User_SendVerifyCode(email, "EmailLogin", cb); });
  const std::string loginCode = LastCode();
  Exchange<EmailLoginResult>("user:emailLogin",
                             [&](auto cb) { User::Instance()->User_EmailLogin(email, loginCode, cb); });

  // Money: products, the check-in, the spending account and withdrawals.
  ASSERT_TRUE(backendServer->Credit(address, "QVT", "500", &error)) << error;
  // Credited ahead of the money messages: the withdrawal below takes 0.5 USDC and the exchange 10
  // QVT, and a player without funds could not be expected to have them granted.
  ASSERT_TRUE(backendServer->Credit(address, "USDC", "1", &error)) << error;
  auto products = Exchange<ShopProductListResult>("product:list", [](auto cb) { Shop::Instance()->Shop_productList(cb); });
  ASSERT_TRUE(products && products->data);
  // Looked up by name, so that the test holds no product id. It stays empty when the product or
  // its id is absent, and the check after the loop then stops the test before a purchase with no
  // id.
  std::string healthPotion;
  for (const ProductData& p : *products->data)
    if (p.productName == "Potion Of Health" && p.productId) healthPotion = *p.productId;
  ASSERT_FALSE(healthPotion.empty());
  auto order = Exchange<ShopProductBuyResult>(
      "product:buy", [&](auto cb) { Shop::Instance()->Shop_ProductBuy(healthPotion, cb); });
  ASSERT_TRUE(order && order->data);
  ExpectText<Properties>("order properties", order->data->properties);
  auto tasks = Exchange<TasksListResult>("tasks:list", [](auto cb) { Tasks::Instance()->Tasks_List(cb); });
  ASSERT_TRUE(tasks && tasks->data && !tasks->data->empty());
  // The list gives the id as a number while the two task messages take it as text.
  const std::string taskId = std::to_string((*tasks->data)[0].id);
  Exchange<TasksDoResult>("tasks:do", [&](auto cb) { Tasks::Instance()->Tasks_Do(taskId, cb); });
  // Comes after tasks:do, so that the task has been done by the time its records are asked for.
  Exchange<TasksRecordsResult>("tasks:records",
                               [&](auto cb) { Tasks::Instance()->Tasks_Records(taskId, "0", "20", cb); });
  Exchange<WithdrawAssetsBalanceResult>("assets:balance",
                                        [](auto cb) { Withdraw::Instance()->Withdraw_AssetsBalance(cb); });
  Exchange<WithdrawAssetsExchangeRateResult>(
      "assets:exchangeRate", [](auto cb) { Withdraw::Instance()->Withdraw_AssetsExchangeRate("QVT", "USDC", cb); });
  Exchange<WithdrawAssetsExchangeResult>(
      "assets:exchange", [](auto cb) { Withdraw::Instance()->Withdraw_AssetsExchange("QVT", "10", "USDC", cb); });
  Exchange<WithdrawQueryFeeResult>("withdraw:queryFee",
                                   [](auto cb) { Withdraw::Instance()->Withdraw_QueryFee("USDC", "0.5", cb); });
  auto applied = Exchange<WithdrawApplyResult>("withdraw:apply",
                                               [](auto cb) { Withdraw::Instance()->Withdraw_Apply("USDC", "0.5", cb); });
  // The id made here is the one marked as read by withdraw:updateUnread, so the apply has to come
  // first.
  ASSERT_TRUE(applied && applied->data && applied->data->withdrawId);
  const std::string withdrawId = *applied->data->withdrawId;
  Exchange<WithdrawUserRecordsResult>("withdraw:userRecords",
                                      [](auto cb) { Withdraw::Instance()->Withdraw_UserRecords({}, cb); });
  Exchange<WithdrawUpdateUnreadResult>(
      "withdraw:updateUnread", [&](auto cb) { Withdraw::Instance()->Withdraw_UpdateUnread({withdrawId}, cb); });
  Exchange<WalletBlanceResult>("wallet:balance", [](auto cb) { Wallet::Instance()->Wallet_Balance(cb); });
  Exchange<WalletExportKeyResult>("wallet:exportKey", [](auto cb) { Wallet::Instance()->Wallet_ExportKey(cb); });
  // Sent last, after the messages that rely on the wallet registered above, and read into the same
  // record type as wallet:register.
  Exchange<WalletRegisterResult>("wallet:create", [](auto cb) { Wallet::Instance()->Wallet_Create(cb); });

  // Naming each endpoint here makes a failure say which message was left out, which the size
  // comparison below cannot do.
  for (const char* endpoint : kCatalogue) {
    EXPECT_TRUE(sent.count(endpoint)) << endpoint << " was not exchanged";
    EXPECT_TRUE(backend::Service::Known(endpoint)) << endpoint << " is not served";
  }
  // With every catalogue entry found in `sent`, equal sizes also prove the reverse: nothing was
  // sent that the catalogue lacks. The 35 exchanges give 33 names, since user:sendVerifyCode went
  // out three times. A duplicate in the catalogue would break the count.
  EXPECT_EQ(sent.size(), std::size(kCatalogue));
}

// The strict reading itself, on small texts: what it must refuse and what it must let by.
TEST(RecordContract, TellsMissingAndUnknownKeysAtEveryDepth) {
  // `problems` is the full list expected for the text; an empty one means the text must read
  // without complaint.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> problems;
  };
  // Six of the login record's fields without the enclosing braces, so that each case can add the
  // remaining keys, rightly or wrongly named, and close the object itself.
  const std::string login =
      R"("loginTime":1,"refreshTime":2,"expiresIn":3,"walletAddress":"0x1","token":"t","userId":4)";
  // A renamed key counts twice, once as the missing userName and once as the unknown username. A
  // missing text such as msg is let by, but a missing success is not. A wrong type gives the
  // reading error alone.
  const Case cases[] = {
      {"everything there", R"({"code":"0","data":{)" + login + R"(,"userName":"a","email":""},"msg":"m","success":true})", {}},
      {"absent texts and no data may be left out", R"({"code":"0","success":false})", {}},
      {"a renamed field", R"({"code":"0","data":{)" + login + R"(,"username":"a","email":""},"msg":"m","success":true})",
       {".data.userName: missing", ".data.username: not a field of the record"}},
      {"an extra key at the top", R"({"code":"0","msg":"m","success":true,"extra":1})",
       {".extra: not a field of the record"}},
      {"a number that must be there", R"({"code":"0","msg":"m"})", {".success: missing"}},
      {"a wrong type", R"({"success":"yes"})", {"does not read: success: expected a boolean, found string"}},
  };
  // The order of the problems is left open, but their number is not: an extra complaint fails as
  // surely as a missing one.
  for (const Case& c : cases)
    EXPECT_THAT(RecordMismatches<WalletLoginResult>(c.text), ::testing::UnorderedElementsAreArray(c.problems))
        << c.name;
  // Inside lists of records.
  EXPECT_THAT(RecordMismatches<TasksListResult>(R"({"success":true,"data":[{"id":1,"subTasks":[{"id":2,"nme":"x"}]}]})"),
              ::testing::ElementsAre(".data[0].subTasks[0].nme: not a field of the record"));
}

}  // namespace
