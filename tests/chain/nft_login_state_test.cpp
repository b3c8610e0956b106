// The login state of the chain client: the wallet record in protected
// storage (and the move of an old plain record), the answers that change
// the state, logout, and that words and tokens stay out of logs and plain
// files.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chain/api/NFTApi.h"
#include "engine/analytics/Analytics.h"
#include "engine/log/Debug.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/chain/ChainTestSupport.h"

using namespace NFT::API;
using engine::Prefs;
using engine::ProtectedStore;
using tolvan::test::ReadWholeFile;
using tolvan::test::RecordingServer;

namespace {

// Feeds canned answers to the client and checks what they do to its login state: the wallet
// record, the login data and the balance. Answer sets what the recording server returns for an
// endpoint, SendAndWait sends a message and runs frames until its callback ran, and the test then
// reads NFTServer and the stores. The wallet record lives both in NFTServer's memory and in
// ProtectedStore, so tests that swap the stored text also reset the memory copy. Many checks
// compare the stored text byte for byte.
const std::string kWords = "sheep pilot ocean ribbon";
const std::string kToken = "feedc0ffee0123456789";
// Built from the two constants above, which must stay defined before it because globals in one
// source file are initialized in order. Tests compare this exact text, so spacing and key order
// matter.
const std::string kStoredRecord =
    R"({"code":"0","data":{"loginTime":1,"refreshTime":2,"expiresIn":3,"walletAddress":"0xA11CE","token":")" +
    kToken + R"(","userId":7,"userName":"Runner7","words":")" + kWords + R"("},"msg":"success","success":true})";

// Describes another user (id 8, 0xB0B) than the stored record (id 7, 0xA11CE), so a test can tell
// which source a value came from. It carries no words: after an import they have to come from what
// the player typed.
std::string LoginAnswer(const std::string& token, bool success = true) {
  return std::string(R"({"code":"0","data":{"loginTime":10,"refreshTime":20,"expiresIn":30,)") +
         R"("walletAddress":"0xB0B","token":")" + token + R"(","userId":8,"userName":"Bob","email":"bob@mail.test"},)" +
         R"("msg":"m","success":)" + (success ? "true" : "false") + "}";
}

class NFTLoginStateTest : public tolvan::test::ChainTest {
 protected:
  // The trailing underscore keeps this apart from the inherited server, which is the recording
  // HTTP server.
  NFTServer* server_() { return NFTServer::Instance(); }

  // The endpoint is the part after the version prefix, so "wallet:login" is served at
  // /api/v1/wallet:login.
  void Answer(const std::string& endpoint, const std::string& body, int status = 200) {
    RecordingServer::Answer a;
    a.status = status;
    a.body = body;
    server.Set("/api/v1/" + endpoint, a);
  }

  template <class F>
  void SendAndWait(F send) {
    // The generic callback fits any result type and drops the result, so a null answer also ends
    // the wait. A failed ASSERT_TRUE leaves just this helper; the calling test records the failure
    // and runs on.
    bool done = false;
    send([&](auto) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
};

TEST_F(NFTLoginStateTest, APlainWalletRecordMovesToProtectedStorageOnFirstRead) {
  Prefs::SetString(NFTServer::kWalletKey, kStoredRecord);
  Prefs::Save();
  // Shows that the words really were readable in the file beforehand, which gives the check for
  // their absence below its meaning. Save is needed first to get them there.
  ASSERT_NE(ReadWholeFile(Prefs::FilePath()).find(kWords), std::string::npos);

  // This read performs the whole move: it parses the plain record, stores its text under
  // protection and removes the plain key.
  auto wallet = server_()->WalletData();
  ASSERT_TRUE(wallet);
  ASSERT_TRUE(wallet->data);
  EXPECT_EQ(wallet->data->words, kWords);
  EXPECT_EQ(wallet->data->walletAddress, "0xA11CE");
  EXPECT_EQ(ProtectedStore::Get(NFTServer::kWalletKey), kStoredRecord) << "same layout in both places";
  EXPECT_FALSE(Prefs::HasKey(NFTServer::kWalletKey));
  // The test does not call Save again, so the read itself must have rewritten the file.
  EXPECT_EQ(ReadWholeFile(Prefs::FilePath()).find(kWords), std::string::npos) << "erased from the plain file";
  EXPECT_EQ(ReadWholeFile(dataDir / "protected.bin").find(kWords), std::string::npos) << "encrypted at rest";
}

// When both places hold a record, neither text may be lost, since each can contain the words of a
// different wallet. The plain one goes to the legacy key in protected storage.
TEST_F(NFTLoginStateTest, APlainRecordNextToADifferentProtectedOneIsKeptAside) {
  const std::string other = R"({"data":{"words":"other words"},"success":true})";
  ProtectedStore::Set(NFTServer::kWalletKey, kStoredRecord);
  Prefs::SetString(NFTServer::kWalletKey, other);
  auto wallet = server_()->WalletData();
  ASSERT_TRUE(wallet && wallet->data);
  EXPECT_EQ(wallet->data->words, kWords) << "the protected record wins";
  EXPECT_EQ(ProtectedStore::Get(NFTServer::kLegacyWalletKey), other);
  EXPECT_FALSE(Prefs::HasKey(NFTServer::kWalletKey));
}

TEST_F(NFTLoginStateTest, EmptyMissingOrUnreadableStoredTextsCountAsNoWalletRecord) {
  struct Case {
    const char* name;
    // No value means the key is absent, while an empty string means the key exists with empty
    // text. Both must count as no record.
    std::optional<std::string> protectedText;
    std::optional<std::string> plainText;
  };
  // The last two cases fail differently: the first is cut-off JSON, the second is valid JSON with
  // a number where text is expected.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt},
      {"empty protected text", std::string(), std::nullopt},
      {"empty plain text", std::nullopt, std::string()},
      {"unreadable text", std::string(R"({"data":{"words":)"), std::nullopt},
      {"wrong types", std::string(R"({"data":{"words":12}})"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    // All cases share one test, so whatever the previous one stored is removed first, including
    // the text set aside as unreadable.
    ProtectedStore::Erase(NFTServer::kWalletKey);
    ProtectedStore::Erase(NFTServer::kUnreadableWalletKey);
    Prefs::DeleteKey(NFTServer::kWalletKey);
    if (c.protectedText) ProtectedStore::Set(NFTServer::kWalletKey, *c.protectedText);
    if (c.plainText) Prefs::SetString(NFTServer::kWalletKey, *c.plainText);
    EXPECT_EQ(server_()->WalletData(), nullptr);
    // Text that is present but unusable is copied to its own key and logged, because it may still
    // hold a player's words. Empty text has nothing worth keeping.
    if (c.protectedText && !c.protectedText->empty()) {
      EXPECT_EQ(ProtectedStore::Get(NFTServer::kUnreadableWalletKey), c.protectedText) << "kept, not lost";
      EXPECT_TRUE(log.Contains("could not be read"));
    }
    // Nothing was cached: a record stored later is found.
    ProtectedStore::Set(NFTServer::kWalletKey, kStoredRecord);
    ASSERT_TRUE(server_()->WalletData());
    // Drops the record just loaded into memory; otherwise the next case would get it back instead
    // of reading the stores.
    server_()->SetWalletData(nullptr);
  }
}

TEST_F(NFTLoginStateTest, ASuccessfulRegistrationIsStoredExactlyAsReceived) {
  NFTConfig::SetTestFlag(true);
  Answer("wallet:register", kStoredRecord);
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Register(1011, cb); });
  auto wallet = server_()->WalletData();
  ASSERT_TRUE(wallet && wallet->data);
  EXPECT_EQ(wallet->data->words, kWords);
  // The received text itself is stored, not a version written out again from the parsed object.
  EXPECT_EQ(ProtectedStore::Get(NFTServer::kWalletKey), kStoredRecord);
  EXPECT_FALSE(Prefs::HasKey(NFTServer::kWalletKey));
  // The answer does contain a token, but it stays in the wallet record and does not become login
  // data.
  EXPECT_EQ(server_()->LoginData(), nullptr) << "registration does not log in";
}

TEST_F(NFTLoginStateTest, FailedAnswersLeaveTheLoginStateAlone) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool balanceKept;  // a success without data still is the latest balance answer
  };
  // The 500 case carries a body that would be a valid successful login, so the status alone must
  // cause its rejection. The last case has success true but no data, which must not touch the
  // token or wallet record.
  const Case cases[] = {
      {"refusal", 200, R"({"code":"WL003","data":null,"msg":"Unknown words","success":false})", true},
      {"server error", 500, LoginAnswer("t-500"), true},
      {"empty answer", 200, "", true},
      {"success without data", 200, R"({"code":"0","success":true})", false},
  };
  NFTConfig::SetTestFlag(true);
  ProtectedStore::Set(NFTServer::kWalletKey, kStoredRecord);
  // Serves as a marker: it is later compared by pointer, which shows whether the balance object
  // was replaced, whatever it contains.
  auto balance = std::make_shared<WithdrawAssetsBalanceResult>();
  server_()->SetBlanceData(balance);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* e : {"wallet:register", "wallet:login", "wallet:refreshToken", "user:emailLogin",
                          "assets:balance"})
      Answer(e, c.body, c.status);
    LogInWithToken("before");
    SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Login("typed words", cb); });
    SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_RefreshToken(cb); });
    SendAndWait([&](auto cb) { User::Instance()->User_EmailLogin("a@b.c", "1", cb); });
    SendAndWait([&](auto cb) { Withdraw::Instance()->Withdraw_AssetsBalance(cb); });
    // The record is removed from storage and from memory before registering, so any record found
    // afterwards could only come from the failed registration.
    ProtectedStore::Erase(NFTServer::kWalletKey);
    server_()->SetWalletData(nullptr);
    SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Register(1011, cb); });
    EXPECT_EQ(server_()->WalletData(), nullptr) << "no record from a failed registration";
    // One check covers all the messages above: had any of them changed the login data, the token
    // would no longer be "before".
    EXPECT_EQ(server_()->LoginData()->token, "before");
    EXPECT_EQ(server_()->BlanceData() == balance, c.balanceKept);
    // Restores the marker and the stored record for the next case, since the last balance answer
    // may have replaced one and the registration step erased the other.
    server_()->SetBlanceData(balance);
    ProtectedStore::Set(NFTServer::kWalletKey, kStoredRecord);
  }
}

TEST_F(NFTLoginStateTest, ImportByWordsBuildsAndStoresTheWalletRecord) {
  Answer("wallet:login", LoginAnswer("fresh-token"));
  // Sent without SendAndWait because that helper discards the answer, which is checked here.
  std::shared_ptr<WalletLoginResult> answer;
  bool done = false;
  Wallet::Instance()->Wallet_Login("typed words here", [&](std::shared_ptr<WalletLoginResult> r) {
    answer = r;
    done = true;
  });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  ASSERT_TRUE(answer && answer->success);

  auto login = server_()->LoginData();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->token, "fresh-token");
  // The email belongs to the login data; the wallet record written below has no such field.
  EXPECT_EQ(login->email, "bob@mail.test");
  EXPECT_EQ(login->userId, 8);

  auto wallet = server_()->WalletData();
  ASSERT_TRUE(wallet && wallet->data);
  // With no record on the device, one is put together from two sources: the words as typed, the
  // rest from the answer.
  EXPECT_EQ(wallet->data->words, "typed words here");
  EXPECT_EQ(wallet->data->walletAddress, "0xB0B");
  EXPECT_EQ(wallet->data->token, "fresh-token");
  // The built record does not take over the answer's success flag, so false here does not mean
  // that the login failed.
  EXPECT_FALSE(wallet->success);
  // Written by the JSON writer with all four keys; code and msg are none.
  EXPECT_EQ(ProtectedStore::Get(NFTServer::kWalletKey),
            std::string(R"({"code":null,"data":{"loginTime":10,"refreshTime":20,"expiresIn":30,)") +
                R"("walletAddress":"0xB0B","token":"fresh-token","userId":8,"userName":"Bob",)" +
                R"("words":"typed words here"},"msg":null,"success":false})");
}

TEST_F(NFTLoginStateTest, LoggingInWithAnExistingWalletRecordKeepsIt) {
  ProtectedStore::Set(NFTServer::kWalletKey, kStoredRecord);
  Answer("wallet:login", LoginAnswer("fresh-token"));
  // The typed words differ from the stored ones on purpose: login data is replaced, but the wallet
  // record keeps its own words and text.
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Login("some other words", cb); });
  EXPECT_EQ(server_()->LoginData()->token, "fresh-token");
  EXPECT_EQ(server_()->WalletData()->data->words, kWords);
  EXPECT_EQ(ProtectedStore::Get(NFTServer::kWalletKey), kStoredRecord);
}

TEST_F(NFTLoginStateTest, RefreshEmailLoginAndBalanceUpdateTheirState) {
  Answer("wallet:refreshToken", LoginAnswer("refreshed"));
  LogInWithToken("old");
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_RefreshToken(cb); });
  EXPECT_EQ(server_()->LoginData()->token, "refreshed");
  // Unlike a login by words, a refresh builds no wallet record even when the device has none.
  EXPECT_FALSE(ProtectedStore::Get(NFTServer::kWalletKey)) << "nothing is stored";

  Answer("user:emailLogin", LoginAnswer("by-mail"));
  SendAndWait([&](auto cb) { User::Instance()->User_EmailLogin("typed@mail.test", "123456", cb); });
  EXPECT_EQ(server_()->LoginData()->token, "by-mail");
  EXPECT_EQ(server_()->LoginData()->email, "typed@mail.test") << "the address that was sent";
  EXPECT_NE(ReadWholeFile(engine::Analytics::EventFile()).find("NFT:Login"), std::string::npos);

  Answer("assets:balance",
         R"({"code":"0","data":[{"assetsType":"QVT","balance":"12","order":1}],"msg":"ok","success":true})");
  SendAndWait([&](auto cb) { Withdraw::Instance()->Withdraw_AssetsBalance(cb); });
  auto balance = server_()->BlanceData();
  ASSERT_TRUE(balance && balance->data);
  ASSERT_EQ(balance->data->size(), 1u);
  EXPECT_EQ((*balance->data)[0].balance, "12");
  EXPECT_EQ((*balance->data)[0].free, "") << "absent texts of a balance entry are empty";
}

TEST_F(NFTLoginStateTest, LogoutForgetsTheWholeLoginState) {
  ProtectedStore::Set(NFTServer::kWalletKey, kStoredRecord);
  Prefs::SetString(NFTServer::kWalletKey, kStoredRecord);
  // This read loads the record into memory, so that Clear has a cached copy to drop as well as a
  // stored one.
  ASSERT_TRUE(server_()->WalletData());
  LogInWithToken("t");
  server_()->SetBlanceData(std::make_shared<WithdrawAssetsBalanceResult>());
  server_()->Clear();
  // With the memory copy gone, WalletData looks in storage again, so null also means that no
  // record was left there to load.
  EXPECT_EQ(server_()->WalletData(), nullptr);
  EXPECT_EQ(server_()->LoginData(), nullptr);
  EXPECT_EQ(server_()->BlanceData(), nullptr);
  EXPECT_FALSE(ProtectedStore::Get(NFTServer::kWalletKey));
  EXPECT_FALSE(Prefs::HasKey(NFTServer::kWalletKey));
}

TEST_F(NFTLoginStateTest, WordsAndTokensNeverReachTheLogOrAPlainFile) {
  NFTConfig::SetTestFlag(true);
  // Created before the first message so that the lines of all the steps are captured.
  engine::LogCapture log;
  // A registration, an import, a login with a stored record, a private key
  // export and a broken answer that quotes a token.
  Answer("wallet:register", kStoredRecord);
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Register(1011, cb); });
  // Forgets the registered wallet, so the login that follows takes the import path and has to
  // store the typed words itself.
  server_()->Clear();
  Answer("wallet:login", LoginAnswer(kToken));
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Login(kWords, cb); });
  Answer("wallet:exportKey", R"({"code":"0","data":"c0ffee11c0ffee11","msg":"ok","success":true})");
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_ExportKey(cb); });
  // The text stops right after the token, without closing braces, so parsing fails while the token
  // is in the input. The report of that failure must not quote it.
  Answer("wallet:refreshToken", R"({"code":"0","data":{"token":")" + kToken + R"(")");
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_RefreshToken(cb); });
  Answer("wallet:balance", "", 500);
  SendAndWait([&](auto cb) { Wallet::Instance()->Wallet_Balance(cb); });
  // Writes pending preferences out, so the file searched below reflects everything set so far.
  Prefs::Save();

  for (const std::string& secret : {kWords, kToken, std::string("c0ffee11c0ffee11")}) {
    SCOPED_TRACE(secret);
    for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    for (const char* file : {"prefs.json", "log.txt", "analytics.jsonl", "protected.bin"})
      EXPECT_EQ(ReadWholeFile(dataDir / file).find(secret), std::string::npos) << file;
  }
  // The client still holds a wallet at the end, so the searches ran while there were words to
  // leak.
  EXPECT_TRUE(server_()->WalletData());
}

}  // namespace
