// The chain client's wire format against a recording server: every message
// of every group (method, address, query or body, the authorization header
// rule), the request routines of NFTServer, and how failed, empty and
// malformed answers reach the caller.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chain/api/NFTApi.h"
#include "engine/log/Debug.h"
#include "engine/object/GameObject.h"
#include "tests/chain/ChainTestSupport.h"

using namespace NFT::API;
using tolvan::test::RecordedRequest;
using tolvan::test::RecordingServer;

namespace {

// Drives the chain client against a local recording server and compares what goes over the wire
// and what comes back. Catalogue pairs messages with their expected request, and one loop sends
// them in turn; further tests call the request routines directly or set special answers. A request
// runs as a coroutine on a host component, so the tests must pump frames with RunUntil or
// RunFrames before a callback can arrive. MessageHost is an empty component that serves as such a
// host where a test needs one it can destroy or start routines on.
class MessageHost : public engine::Behaviour {
  TOLVAN_COMPONENT(MessageHost, engine::Behaviour)
};

// The same constant goes into the login record and is expected in the header, so any prefix or
// change added on the way would show.
const char* kTransportToken = "tok-0123456789abcdef";

// Adds a header check to ChainTest, which supplies the server, the login helper and the frame
// pump.
class NFTTransportTest : public tolvan::test::ChainTest {
 protected:
  // Headers HTTP itself needs plus the one the client may add.
  void ExpectOnlyOwnHeaders(const RecordedRequest& r) {
    // The names are in lower case and are compared exactly, so the check relies on the server
    // recording header names in that form. A new header sent by the client has to be added here on
    // purpose.
    static const std::set<std::string> allowed = {"host", "accept", "content-length", "content-type",
                                                  "authorization"};
    for (const auto& [name, value] : r.headers) EXPECT_TRUE(allowed.count(name)) << "unexpected header " << name;
  }
};

// One message together with the request it must produce. The expected side is plain text and is
// not built with the client's own encoder, so a fault in the encoding cannot hide itself.
struct MessageCase {
  const char* endpoint;
  const char* method;
  // Whether the authorization header must be present; false means that it must be missing even
  // while logged in.
  bool token;
  const char* fields;  // the raw query (GET) or body (POST)
  // Starts the message and arranges for done to run when the answer is delivered, whatever its
  // result type.
  std::function<void(std::function<void()> done)> send;
};

// Every operation, with arguments that need percent-encoding where it has any.
std::vector<MessageCase> Catalogue() {
  // Turns a callback without arguments into one that takes any result and ignores it, so a single
  // adapter fits the different result types. It captures done by value because the answer comes
  // after this function has returned.
  auto d = [](std::function<void()> done) { return [done](auto) { done(); }; };
  // The expected fields are already encoded and in sending order: "+" becomes %2B, "@" becomes
  // %40, a space %20 and a comma %2C. An empty id list still sends "ids=", a field with an empty
  // value, unlike a message without fields. Registration is not in this list, as its encrypted
  // field differs from run to run; it has a test of its own.
  return {
      {"wallet:create", "POST", true, "", [d](auto done) { Wallet::Instance()->Wallet_Create(d(done)); }},
      {"wallet:login", "POST", false, "mnemonic=alpha%20beta%20gamma",
       [d](auto done) { Wallet::Instance()->Wallet_Login("alpha beta gamma", d(done)); }},
      {"wallet:refreshToken", "POST", true, "", [d](auto done) { Wallet::Instance()->Wallet_RefreshToken(d(done)); }},
      {"wallet:balance", "GET", true, "", [d](auto done) { Wallet::Instance()->Wallet_Balance(d(done)); }},
      {"wallet:exportKey", "GET", true, "", [d](auto done) { Wallet::Instance()->Wallet_ExportKey(d(done)); }},
      {"user:emailLogin", "POST", false, "email=a%2Bb%40mail.test&code=123456",
       [d](auto done) { User::Instance()->User_EmailLogin("a+b@mail.test", "123456", d(done)); }},
      {"user:bindEmail", "POST", true, "email=me%40mail.test&code=654321",
       [d](auto done) { User::Instance()->User_BindEmail("me@mail.test", "654321", d(done)); }},
      {"user:sendVerifyCode", "GET", true, "email=me%40mail.test&type=BindEmail",
       [d](auto done) { User::Instance()->User_SendVerifyCode("me@mail.test", "BindEmail", d(done)); }},
      {"user:modifyName", "POST", true, "name=Runner%20%E4%BD%A0",
       [d](auto done) { User::Instance()->User_ModifyName("Runner \xE4\xBD\xA0", d(done)); }},
      {"user:setAvatar", "POST", true, "avatarId=avatar_3.png",
       [d](auto done) { User::Instance()->User_SetAvatar("avatar_3.png", d(done)); }},
      {"user:avatarList", "GET", true, "", [d](auto done) { User::Instance()->User_AvatarList(d(done)); }},
      {"user:profile", "GET", true, "", [d](auto done) { User::Instance()->User_Profile(d(done)); }},
      {"server:status", "GET", false, "", [d](auto done) { Other::Instance()->Server_Status(d(done)); }},
      {"game:getUsingTolvan", "GET", true, "", [d](auto done) { Game::Instance()->Game_GetUsingTolvan(d(done)); }},
      {"game:setUsingTolvan", "POST", true, "tolvan=0xAbC",
       [d](auto done) { Game::Instance()->Game_SetUsingTolvan("0xAbC", d(done)); }},
      {"game:stamina", "GET", true, "", [d](auto done) { Game::Instance()->Game_Stamina(d(done)); }},
      {"game:earnedCalculation", "POST", true, "",
       [d](auto done) { Game::Instance()->Game_EarnedCalculation(d(done)); }},
      {"nfts:myTolvans", "GET", true, "", [d](auto done) { NFTS::Instance()->NFTS_MyTolvans(d(done)); }},
      {"sys:resourcesUrls", "GET", true, "", [d](auto done) { Config::Instance()->Config_SysResources(d(done)); }},
      {"game:vpnConfig", "GET", true, "key=a%26b",
       [d](auto done) { Config::Instance()->Config_GameVpnConfig("a&b", d(done)); }},
      {"product:list", "GET", true, "", [d](auto done) { Shop::Instance()->Shop_productList(d(done)); }},
      {"product:buy", "GET", true, "productId=1001",
       [d](auto done) { Shop::Instance()->Shop_ProductBuy("1001", d(done)); }},
      {"tasks:list", "GET", true, "", [d](auto done) { Tasks::Instance()->Tasks_List(d(done)); }},
      {"tasks:do", "POST", true, "taskId=1", [d](auto done) { Tasks::Instance()->Tasks_Do("1", d(done)); }},
      {"tasks:records", "GET", true, "taskId=1&pageStart=0&pageSize=500",
       [d](auto done) { Tasks::Instance()->Tasks_Records("1", "0", "500", d(done)); }},
      {"assets:balance", "GET", true, "", [d](auto done) { Withdraw::Instance()->Withdraw_AssetsBalance(d(done)); }},
      {"assets:exchangeRate", "GET", true, "from=QVT&to=USDC",
       [d](auto done) { Withdraw::Instance()->Withdraw_AssetsExchangeRate("QVT", "USDC", d(done)); }},
      {"assets:exchange", "POST", true, "from=QVT&amount=12.5&to=USDC",
       [d](auto done) { Withdraw::Instance()->Withdraw_AssetsExchange("QVT", "12.5", "USDC", d(done)); }},
      {"withdraw:queryFee", "GET", true, "asset=USDC&amount=0.5",
       [d](auto done) { Withdraw::Instance()->Withdraw_QueryFee("USDC", "0.5", d(done)); }},
      {"withdraw:apply", "POST", true, "asset=USDC&amount=0.5",
       [d](auto done) { Withdraw::Instance()->Withdraw_Apply("USDC", "0.5", d(done)); }},
      {"withdraw:userRecords", "GET", true, "ids=a%2Cb%2Cc",
       [d](auto done) { Withdraw::Instance()->Withdraw_UserRecords({"a", "b", "c"}, d(done)); }},
      {"withdraw:updateUnread", "POST", true, "ids=",
       [d](auto done) { Withdraw::Instance()->Withdraw_UpdateUnread({}, d(done)); }},
  };
}

TEST_F(NFTTransportTest, EveryMessageGoesOutWithItsMethodAddressFieldsAndTokenRule) {
  // The login holds for the whole loop, so a missing header on a message marked false comes from
  // the rule of that message and not from a missing token.
  LogInWithToken(kTransportToken);
  for (const MessageCase& c : Catalogue()) {
    SCOPED_TRACE(c.endpoint);
    size_t before = server.Count();
    int calls = 0;
    c.send([&] { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    // Leaves time for a second callback to show itself; without these frames the count of 1 below
    // would prove little.
    RunFrames(2);
    EXPECT_EQ(calls, 1) << "the callback runs exactly once";
    // Exactly one request per message, so a silent repeat or an extra call made by the client
    // would be noticed.
    ASSERT_EQ(server.Count(), before + 1);
    RecordedRequest r = server.Last();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, std::string("/api/v1/") + c.endpoint);
    const bool get = std::string(c.method) == "GET";
    if (get) {
      // No "?" at all without fields.
      std::string expectTarget = std::string("/api/v1/") + c.endpoint + (*c.fields ? std::string("?") + c.fields : "");
      EXPECT_EQ(r.target, expectTarget);
      EXPECT_TRUE(r.body.empty());
    } else {
      EXPECT_EQ(r.target, std::string("/api/v1/") + c.endpoint);
      // The body is compared as raw text, which fixes the order of the fields as well as their
      // encoding.
      EXPECT_EQ(r.body, c.fields);
      if (*c.fields) {
        EXPECT_EQ(r.Header("content-type"), "application/x-www-form-urlencoded");
      } else {
        EXPECT_FALSE(r.Has("content-type")) << "a POST without fields carries no body";
      }
    }
    if (c.token) {
      EXPECT_EQ(r.Header("authorization"), kTransportToken) << "the raw token, no scheme word";
    } else {
      EXPECT_FALSE(r.Has("authorization"));
    }
    ExpectOnlyOwnHeaders(r);
  }
}

TEST_F(NFTTransportTest, EveryEndpointAddressIsReadableByName) {
  // The base address already ends with the API path and a slash, so an endpoint name is appended
  // as it stands.
  const std::string root = server.BaseUrl();
  // No request is sent here. The table therefore also covers addresses that the catalogue leaves
  // out, such as wallet:register and game:rewardRecords.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Wallet::Wallet_Register_URL(), "wallet:register"},
      {Wallet::Wallet_Create_URL(), "wallet:create"},
      {Wallet::Wallet_Login_URL(), "wallet:login"},
      {Wallet::Wallet_RefreshToken_URL(), "wallet:refreshToken"},
      {Wallet::Wallet_Balance_URL(), "wallet:balance"},
      {Wallet::Wallet_ExportKey_URL(), "wallet:exportKey"},
      {User::User_EmailLogin_URL(), "user:emailLogin"},
      {User::User_BindEmail_URL(), "user:bindEmail"},
      {User::User_SendVerifyCode_URL(), "user:sendVerifyCode"},
      {User::User_ModifyName_URL(), "user:modifyName"},
      {User::User_SetAvatar_URL(), "user:setAvatar"},
      {User::User_AvatarList_URL(), "user:avatarList"},
      {User::User_Profile_URL(), "user:profile"},
      {Other::Server_Status_Url(), "server:status"},
      {Game::Game_GetUsingTolvan_URL(), "game:getUsingTolvan"},
      {Game::Game_SetUsingTolvan_URL(), "game:setUsingTolvan"},
      {Game::Game_Stamina_URL(), "game:stamina"},
      {Game::Game_EarnedCalculation_URL(), "game:earnedCalculation"},
      {NFTS::NFTS_MyTolvans_URL(), "nfts:myTolvans"},
      {Config::Config_SysResources_Urls(), "sys:resourcesUrls"},
      {Config::Config_GameVpnConfig_Urls(), "game:vpnConfig"},
      {Reward::Reward_Records_URL(), "game:rewardRecords"},
      {Shop::Shop_productList_URL(), "product:list"},
      {Shop::Shop_ProductBuy_URL(), "product:buy"},
      {Tasks::Tasks_List_URL(), "tasks:list"},
      {Tasks::Tasks_Do_URL(), "tasks:do"},
      {Tasks::Tasks_Records_URL(), "tasks:records"},
      {Withdraw::Withdraw_AssetsBalance_URL(), "assets:balance"},
      {Withdraw::Withdraw_AssetsExchangeRate_URL(), "assets:exchangeRate"},
      {Withdraw::Withdraw_AssetsExchange_URL(), "assets:exchange"},
      {Withdraw::Withdraw_QueryFee_URL(), "withdraw:queryFee"},
      {Withdraw::Withdraw_Apply_URL(), "withdraw:apply"},
      {Withdraw::Withdraw_UserRecords_URL(), "withdraw:userRecords"},
      {Withdraw::Withdraw_UpdateUnread_URL(), "withdraw:updateUnread"},
  };
  for (const auto& [url, endpoint] : cases) EXPECT_EQ(url, root + endpoint);
}

TEST_F(NFTTransportTest, RegistrationIsAPostWithoutTokenCarryingGidThenData) {
  NFTConfig::SetTestFlag(true);  // the built-in test key encrypts the payload
  // Logged in on purpose: the token is available, and the registration must still leave it out.
  LogInWithToken(kTransportToken);
  int calls = 0;
  Wallet::Instance()->Wallet_Register(NFTConfig::Instance()->Id(), [&](auto) { ++calls; });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  RecordedRequest r = server.Last();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/api/v1/wallet:register");
  EXPECT_FALSE(r.Has("authorization"));
  // rfind with position 0 looks just at the start of the text, so this is a "begins with" check.
  // It fixes the order, gid before data, and the id 1011.
  ASSERT_EQ(r.body.rfind("gid=1011&data=", 0), 0u) << r.body;
  // 256 cipher bytes are 344 Base64 characters; "+", "/" and "=" are percent-encoded.
  std::string data = r.body.substr(std::string("gid=1011&data=").size());
  // "+" would be read as a space by a form decoder and "=" separates names from values, so neither
  // may appear unescaped in the field.
  EXPECT_EQ(data.find_first_of("+/="), std::string::npos);
  size_t escapes = 0;
  for (char ch : data) escapes += ch == '%';
  // An escape takes three characters for one, so two are subtracted for each: a field of 350
  // characters with 3 escapes counts as 350 - 6 = 344.
  EXPECT_EQ(data.size() - 2 * escapes, 344u);
}

TEST_F(NFTTransportTest, RequestRoutinesOfNFTServerBuildTheWireFormat) {
  struct Case {
    const char* name;
    bool post;
    // None and an empty list are separate inputs, but for a GET both must give an address without
    // a question mark.
    std::optional<NFTServer::Fields> fields;
    std::optional<std::string> token;
    const char* target;
    const char* body;
  };
  const Case cases[] = {
      {"GET with fields", false, NFTServer::Fields{{"email", "x@y.z"}, {"type", "BindEmail"}}, kTransportToken,
       "/api/v1/user:sendVerifyCode?email=x%40y.z&type=BindEmail", ""},
      {"GET with an empty list", false, NFTServer::Fields{}, std::nullopt, "/api/v1/user:sendVerifyCode", ""},
      {"GET with no list", false, std::nullopt, std::nullopt, "/api/v1/user:sendVerifyCode", ""},
      {"POST with fields", true, NFTServer::Fields{{"k", "v w"}, {"k2", "="}}, kTransportToken, "/api/v1/user:sendVerifyCode",
       "k=v%20w&k2=%3D"},
      {"POST with no fields", true, std::nullopt, std::nullopt, "/api/v1/user:sendVerifyCode", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two layers: the outer one tells whether the callback has run, the inner one whether it
    // brought a text. With a single optional, a failed request could not be told from one still
    // under way.
    std::optional<std::optional<std::string>> got;
    auto cb = [&](std::optional<std::string> text) { got = std::move(text); };
    std::string url = server.BaseUrl() + "user:sendVerifyCode";
    // Both calls just build a routine and send nothing yet; the request goes out once the routine
    // is handed to StartCoroutine below. The callback refers to got, so the wait must end before
    // this round of the loop does.
    engine::Routine r = c.post ? NFTServer::Post(url, c.fields, cb, c.token) : NFTServer::Get(url, c.fields, cb, c.token);
    NFTServer::Instance()->StartCoroutine(std::move(r));
    ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(got->has_value());
    RecordedRequest req = server.Last();
    EXPECT_EQ(req.method, c.post ? "POST" : "GET");
    EXPECT_EQ(req.target, c.target);
    EXPECT_EQ(req.body, c.body);
    // A missing token leaves the header out altogether and does not send it with an empty value.
    EXPECT_EQ(req.Has("authorization"), c.token.has_value());
    ExpectOnlyOwnHeaders(req);
  }
}

TEST_F(NFTTransportTest, ARoutineIsNotStartedUntilItIsGivenAHost) {
  bool called = false;
  engine::Routine r = NFTServer::Get(server.BaseUrl() + "server:status", std::nullopt, [&](auto) { called = true; });
  // Frames alone do not move a routine that no host has taken, so the server must still have seen
  // nothing.
  RunFrames(3);
  EXPECT_EQ(server.Count(), 0u);
  // The routine is moved into the host, which runs it from here on; r must not be used again.
  NFTServer::Instance()->StartCoroutine(std::move(r));
  ASSERT_TRUE(RunUntil([&] { return called; }));
  EXPECT_EQ(server.Count(), 1u);
}

TEST_F(NFTTransportTest, AnswersReachTheCallerAsARecordOrAsNone) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    // Tells an answer that could be read from one that could not. A refusal by the back end is
    // still a record, with its success flag false.
    bool record;           // a record (else none)
    bool success;          // its success flag
    bool avatar;           // its data carries an avatar
    // Empty means that no log line is demanded; it does not check that the log stays silent.
    const char* logLine;   // a fragment of the error line, or ""
  };
  // The HTTP status is judged before the body: the 500 case carries a well-formed record that says
  // success, and the caller still gets none. Unknown keys are ignored, whereas one wrongly typed
  // value rejects the whole record, and the error names the path to it, "data: avatar".
  const Case cases[] = {
      {"success", 200, R"({"code":"0","data":{"avatar":"a.png"},"msg":"ok","success":true})", true, true, true, ""},
      {"refusal", 200, R"({"code":"US008","data":null,"msg":"Unknown avatar","success":false})", true, false, false,
       ""},
      {"extra keys", 200, R"({"code":"0","data":{"avatar":"a.png","more":1},"msg":"ok","success":true,"x":[1]})",
       true, true, true, ""},
      {"no data key", 200, R"({"code":"0","msg":"ok","success":true})", true, true, false, ""},
      {"server error with a JSON body", 500, R"({"code":"E","data":{"avatar":"a.png"},"msg":"x","success":true})",
       false, false, false, "HTTP/1.1 500 Internal Server Error"},
      {"not found", 404, "", false, false, false, "HTTP/1.1 404 Not Found"},
      {"empty body", 200, "", false, false, false, ""},
      {"not JSON", 200, "SECRET-abc <html>", false, false, false, "not valid JSON"},
      {"wrong type", 200, R"({"code":"0","data":{"avatar":5},"success":true})", false, false, false,
       "data: avatar: expected a string"},
      {"an array", 200, R"([1,2,3])", false, false, false, "expected an object"},
      {"truncated", 200, R"({"code":"0","data":{"avatar":"SECRET-abc)", false, false, false, "not valid JSON"},
  };
  LogInWithToken(kTransportToken);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingServer::Answer a;
    a.status = c.status;
    a.body = c.body;
    // Replaces the answer for this one path, so each round of the loop gets its own while other
    // paths keep the default.
    server.Set("/api/v1/user:profile", a);
    engine::LogCapture log;
    int calls = 0;
    // Starts as null, so calls is what proves that the callback ran; a null here alone could also
    // mean that nothing had happened yet.
    std::shared_ptr<UserProfileResult> got;
    User::Instance()->User_Profile([&](std::shared_ptr<UserProfileResult> r) {
      ++calls;
      got = std::move(r);
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got != nullptr, c.record);
    if (got) {
      EXPECT_EQ(got->success, c.success);
      // The data may be missing in a valid record, so it is tested before the avatar inside it is
      // reached.
      EXPECT_EQ(got->data && got->data->avatar, c.avatar);
    }
    if (*c.logLine) {
      EXPECT_TRUE(log.Contains(User::User_Profile_URL() + "\n")) << "the address, a line break, the error";
      EXPECT_TRUE(log.Contains(c.logLine));
    }
    // Two of the bodies carry the word SECRET, and both fail to parse. The error line may say what
    // went wrong, but must not quote the text it failed on.
    EXPECT_FALSE(log.Contains("SECRET")) << "answer bodies never reach the log";
  }
}

TEST_F(NFTTransportTest, AMessageThatNeedsATokenIsNotSentWithoutALoginRecord) {
  engine::LogCapture log;
  int calls = 0;
  // Filled beforehand so that the null checked below can just come from the callback.
  std::shared_ptr<GameStaminaResult> got = std::make_shared<GameStaminaResult>();
  Game::Instance()->Game_Stamina([&](std::shared_ptr<GameStaminaResult> r) {
    ++calls;
    got = std::move(r);
  });
  // Even an immediate failure is delivered in a later frame. A caller may therefore finish its own
  // set-up after the call without the callback cutting in.
  EXPECT_EQ(calls, 0) << "not called back inside the call";
  RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(server.Count(), 0u);
  // The log entry begins with the address and a line break, the same form as for a failed request,
  // although nothing was sent.
  EXPECT_TRUE(log.Contains(Game::Game_Stamina_URL() + "\n"));
}

TEST_F(NFTTransportTest, AHostThatGoesAwayDropsTheAnswer) {
  RecordingServer::Answer hold;
  // The server accepts the request but holds its answer back until Release(), which keeps the
  // request open for as long as the test needs.
  hold.hold = true;
  server.SetDefault(hold);
  LogInWithToken(kTransportToken);
  auto* host = engine::GameObject::Create("screen")->AddComponent<MessageHost>();
  int calls = 0;
  // The second argument ties the request to this host in place of the default one, so the life of
  // the host decides whether the callback may still run.
  Game::Instance()->Game_Stamina([&](auto) { ++calls; }, host);
  // Waits until the server has the request. Destroying the host earlier would test a request that
  // never left.
  ASSERT_TRUE(RunUntilRequests(1));
  engine::Destroy(host->gameObject());
  // Released after the host is gone, and then followed by several frames, so that a late answer
  // has every chance to arrive and be delivered by mistake.
  server.Release();
  RunFrames(5);
  EXPECT_EQ(calls, 0);
  // The request must be gone as well, not merely its callback: nothing may stay open for a host
  // that no longer exists.
  EXPECT_EQ(engine::Http::InFlight(), 0u);
  // A request on the default host (NFTServer) still works afterwards.
  Game::Instance()->Game_Stamina([&](auto) { ++calls; });
  // calls was still 0 before this message, so reaching 1 shows that the later request was
  // answered, and the earlier one was not.
  ASSERT_TRUE(RunUntil([&] { return calls == 1; }));
}

TEST_F(NFTTransportTest, APeerThatNeverAnswersFailsAfterTheConfiguredTimeLimit) {
  RecordingServer::Answer hold;
  hold.hold = true;
  server.SetDefault(hold);
  // A fifth of a second keeps the test short. The server holds its answer, so the time limit is
  // what ends this request.
  NFTConfig::Instance()->RequestTimeoutSeconds = 0.2;
  engine::LogCapture log;
  int calls = 0;
  std::shared_ptr<ServerStatusResult> got = std::make_shared<ServerStatusResult>();
  Other::Instance()->Server_Status([&](std::shared_ptr<ServerStatusResult> r) {
    ++calls;
    got = std::move(r);
  });
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(got, nullptr);
  // The time limit is reported like other failures: the caller gets none and the reason goes to
  // the log.
  EXPECT_TRUE(log.Contains("timed out"));
  // The status check logs its start and the (missing) answer.
  EXPECT_TRUE(log.Contains("开始检查服务器状态"));
  EXPECT_TRUE(log.Contains("服务器状态："));
}

TEST_F(NFTTransportTest, ATokenThatWouldBreakTheHeaderIsNotSent) {
  // The line break would end the authorization header and turn the rest of the token into a header
  // line of its own. The message has to fail as a whole; sending a shortened or altered token is
  // not an option.
  LogInWithToken("abc\r\nX-Injected: 1");
  engine::LogCapture log;
  int calls = 0;
  std::shared_ptr<GameStaminaResult> got = std::make_shared<GameStaminaResult>();
  Game::Instance()->Game_Stamina([&](std::shared_ptr<GameStaminaResult> r) {
    ++calls;
    got = std::move(r);
  });
  // The caller still gets its one callback, with none, although no request reaches the server.
  ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(server.Count(), 0u);
  EXPECT_FALSE(log.Contains("Injected")) << "the token is not logged";
}

}  // namespace

// Back-end answers are small records: one above 1 MiB is refused before it
// reaches the parser (its caller gets none), while pictures keep their own
// larger limit.
TEST_F(NFTTransportTest, AnswersAboveOneMebibyteAreRefusedPicturesAreNot) {
  // Pads the msg text so that the whole body has exactly the size asked for and stays valid JSON.
  // The size must be at least that of head and tail together, because the unsigned subtraction
  // would otherwise wrap round to a huge number.
  auto answerOfSize = [](size_t bytes) {
    const std::string head = R"({"code":"0","data":{"avatar":"a.png"},"msg":")";
    const std::string tail = R"(","success":true})";
    return head + std::string(bytes - head.size() - tail.size(), 'm') + tail;
  };
  struct Case {
    const char* name;
    size_t bytes;
    bool record;
  };
  // The limit itself is allowed: 1048576 bytes give a record and 1048577 do not. The bodies are
  // all well formed, so size is the sole reason for a refusal.
  const Case cases[] = {
      {"exactly 1 MiB", engine::kMaxAnswerBytes, true},
      {"one byte more", engine::kMaxAnswerBytes + 1, false},
      {"16 MiB", 16 * engine::kMaxAnswerBytes, false},
  };
  LogInWithToken(kTransportToken);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingServer::Answer a;
    a.body = answerOfSize(c.bytes);
    server.Set("/api/v1/user:profile", a);
    engine::LogCapture log;
    int calls = 0;
    std::shared_ptr<UserProfileResult> got;
    User::Instance()->User_Profile([&](std::shared_ptr<UserProfileResult> r) {
      ++calls;
      got = std::move(r);
    });
    ASSERT_TRUE(RunUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got != nullptr, c.record);
    // Checked in both directions: the message must appear for a refused answer and must be absent
    // for an accepted one.
    EXPECT_EQ(log.Contains("answer larger than 1048576 bytes"), !c.record);
  }
  // A 2 MiB download is not cut short: it fails as a picture, not for its size.
  RecordingServer::Answer big;
  // Twice the limit for answers, and deliberately not a real image. The download has to finish
  // before the content can be rejected, so the failure shows which check was reached.
  big.body = std::string(2 * engine::kMaxAnswerBytes, 'p');
  big.contentType = "image/png";
  server.Set("/images/big.png", big);
  auto* host = engine::GameObject::Create("screen")->AddComponent<MessageHost>();
  engine::LogCapture log;
  // Empty until the callback runs. The callback is called for a failed picture too, so having a
  // value means "finished" and not "loaded".
  std::optional<NFT::Picture> picture;
  host->StartCoroutine(NFT::Utility::loadImage(server.Origin() + "/images/big.png",
                                               [&](NFT::Picture p) { picture = std::move(p); }));
  ASSERT_TRUE(RunUntil([&] { return picture.has_value(); }));
  // The failure is logged under the address of the picture, while the size message must stay away:
  // together they show that the record limit was not applied here.
  EXPECT_TRUE(log.Contains(server.Origin() + "/images/big.png\n"));
  EXPECT_FALSE(log.Contains("answer larger than"));
}
