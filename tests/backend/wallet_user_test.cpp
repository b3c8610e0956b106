// Transport rules, wallets and accounts over real HTTP.
#include <sys/stat.h>

#include "backend/Crypto.h"
#include "tests/backend/BackendTestSupport.h"

using namespace backend_test;

// Sends real HTTP requests to a server inside the test process and checks the status, code and
// data of the replies. Most tests begin with Register(), whose Wallet carries the words, address
// and token that later requests use. A refusal with a code such as WL003 still comes with HTTP
// 200, while malformed requests get 400 and bad tokens 401. Time passes through Advance() instead
// of sleeping, so the steps of a test depend on the total advanced before them. Mail codes, logs
// and key files are read straight from the server's data directory. The last test builds its
// servers itself to check starting and stopping.
class BackendWallet : public BackendFixture {};

TEST_P(BackendWallet, ServerStatusNeedsNoTokenAndFollowsSettings) {
  Reply r = client_->Get("server:status");
  ASSERT_TRUE(r.ok()) << r.body;
  // Counts the members of the envelope around the data. Their order is looked at in the raw body
  // further down, since a parsed object need not keep it.
  EXPECT_EQ(r.json.size(), 4u);
  EXPECT_EQ(r.data()["status"], "running");
  EXPECT_EQ(r.data()["forceUpdateMinVersion"], 0);
  // Takes effect on the running server: the next request shows the new values without a restart.
  server_->SetStatus("stop", 7);
  r = client_->Get("server:status");
  EXPECT_EQ(r.data()["status"], "stop");
  EXPECT_EQ(r.data()["forceUpdateMinVersion"], 7);
  // The four keys, in the protocol's order.
  EXPECT_EQ(r.body.find("{\"code\":"), 0u);
}

TEST_P(BackendWallet, RegisterCreatesAWalletWithTwelveWords) {
  Reply r = client_->Post("wallet:register", {{"gid", "1011"},
                                              {"data", EncryptPayload(server_->PublicKeyXml(),
                                                                      R"({"countryCode":"US","timezone":"-05:00"})")}});
  ASSERT_TRUE(r.ok()) << r.body;
  Json d = r.data();
  for (const char* key : {"loginTime", "refreshTime", "expiresIn", "walletAddress", "token", "userId", "userName", "words"})
    EXPECT_TRUE(d.contains(key)) << key;
  std::string words = d["words"];
  // Twelve words with one space between each pair make 11 spaces.
  EXPECT_EQ(std::count(words.begin(), words.end(), ' '), 11);
  std::string address = d["walletAddress"];
  // "0x" and 40 hex digits, two for each of the 20 bytes of an Ethereum address.
  EXPECT_EQ(address.size(), 42u);
  EXPECT_EQ(address.substr(0, 2), "0x");
  std::string token = d["token"];
  // The token from registration works at once, without a login.
  EXPECT_TRUE(client_->Get("user:profile", {}, token).ok());
  // Two registrations give two wallets.
  Wallet other = Register();
  EXPECT_NE(other.address, address);
  EXPECT_NE(other.words, words);
}

TEST_P(BackendWallet, RegisterRefusals) {
  const std::string key = server_->PublicKeyXml();
  Reply r = client_->Post("wallet:register", {{"gid", "1011"}, {"data", "not base64!"}});
  EXPECT_EQ(r.status, 200);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.code(), "WL001");
  // These 256 bytes are valid Base64 but were not encrypted with the server's key. The code is the
  // same as for text that is not Base64 at all.
  r = client_->Post("wallet:register", {{"gid", "1011"}, {"data", backend::Base64Encode(backend::Bytes(256, 7))}});
  EXPECT_EQ(r.code(), "WL001");
  // These payloads decrypt well and fail on their content, hence WL002 in place of WL001: no JSON,
  // a missing timezone, a timezone that is not in the "+08:00" form, a number as country code, and
  // an array where an object is needed.
  for (const char* payload : {"not json", R"({"countryCode":"US"})", R"({"countryCode":"US","timezone":"8"})",
                              R"({"countryCode":5,"timezone":"+08:00"})", R"([1,2])"}) {
    r = client_->Post("wallet:register", {{"gid", "1011"}, {"data", EncryptPayload(key, payload)}});
    EXPECT_EQ(r.code(), "WL002") << payload;
    EXPECT_FALSE(r.json["msg"].get<std::string>().empty());
  }
  // Malformed requests: HTTP 400.
  EXPECT_EQ(client_->Post("wallet:register", {{"data", EncryptPayload(key, "{}")}}).status, 400);
  // The data "x" would be a WL001 with HTTP 200 if it were looked at, so the 400 shows that gid is
  // checked first. 99999999999 is all digits but exceeds 4294967295, the largest 32-bit number.
  EXPECT_EQ(client_->Post("wallet:register", {{"gid", "ten"}, {"data", "x"}}).status, 400);
  EXPECT_EQ(client_->Post("wallet:register", {{"gid", "99999999999"}, {"data", "x"}}).status, 400);
  EXPECT_EQ(client_->Post("wallet:register", {{"gid", "1011"}}).status, 400);
}

TEST_P(BackendWallet, LoginTakesTheWordsExactly) {
  Wallet w = Register();
  Reply r = client_->Post("wallet:login", {{"mnemonic", w.words}});
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(r.data()["walletAddress"], w.address);
  EXPECT_EQ(r.data()["userId"], w.userId);
  EXPECT_EQ(r.data()["email"], "");
  std::string token = r.data()["token"];
  EXPECT_NE(token, w.token);
  EXPECT_TRUE(client_->Get("assets:balance", {}, token).ok());
  EXPECT_TRUE(client_->Get("assets:balance", {}, w.token).ok());  // earlier sessions stay valid
  // The server does not trim or repair the phrase: one space more or one letter less is refused.
  // The last entry is a well-known BIP-39 test phrase with a correct checksum, but no account here
  // has it, and it gets the same code as the misspelt ones.
  for (const std::string& wrong : {w.words + " ", " " + w.words, w.words.substr(0, w.words.size() - 1),
                                   std::string("abandon abandon abandon abandon abandon abandon abandon abandon "
                                               "abandon abandon abandon about")}) {
    r = client_->Post("wallet:login", {{"mnemonic", wrong}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.code(), "WL003");
    EXPECT_FALSE(r.ok());
  }
  // A missing field is a malformed request, unlike wrong words, which get HTTP 200 and a code.
  EXPECT_EQ(client_->Post("wallet:login").status, 400);
}

TEST_P(BackendWallet, TokensAreCheckedOnEveryEndpointThatNeedsOne) {
  Wallet w = Register();
  // The flag is true for POST and false for GET. It has to match the endpoint, because a wrong
  // method is answered with 405, as MalformedRequests shows. A new endpoint that needs a token
  // belongs in this list.
  const std::vector<std::pair<std::string, bool>> endpoints = {
      {"wallet:create", true},         {"wallet:refreshToken", true},  {"wallet:balance", false},
      {"wallet:exportKey", false},     {"user:bindEmail", true},       {"user:sendVerifyCode", false},
      {"user:modifyName", true},       {"user:setAvatar", true},       {"user:avatarList", false},
      {"user:profile", false},         {"game:getUsingTolvan", false}, {"game:setUsingTolvan", true},
      {"game:stamina", false},         {"game:earnedCalculation", true}, {"game:rewardRecords", false},
      {"nfts:myTolvans", false},       {"sys:resourcesUrls", false},   {"game:vpnConfig", false},
      {"product:list", false},         {"product:buy", false},         {"tasks:list", false},
      {"tasks:do", true},              {"tasks:records", false},       {"assets:balance", false},
      {"assets:exchangeRate", false},  {"assets:exchange", true},      {"withdraw:queryFee", false},
      {"withdraw:apply", true},        {"withdraw:userRecords", false}, {"withdraw:updateUnread", true}};
  const std::string bogus = "0123456789abcdef";
  const std::string bearer = "Bearer " + w.token;  // the client sends the raw token, no scheme word
  for (const auto& [name, post] : endpoints) {
    // No fields are sent, even to endpoints that require some. A 401 instead of a 400 therefore
    // shows that the token is checked before the fields.
    Reply none = post ? client_->Post(name) : client_->Get(name);
    EXPECT_EQ(none.status, 401) << name;
    EXPECT_EQ(none.code(), "UNAUTHORIZED") << name;
    Reply unknown = post ? client_->Post(name, {}, bogus) : client_->Get(name, {}, bogus);
    EXPECT_EQ(unknown.status, 401) << name;
    Reply scheme = post ? client_->Post(name, {}, bearer) : client_->Get(name, {}, bearer);
    EXPECT_EQ(scheme.status, 401) << name;
  }
  // Tokens expire after 30 days.
  Advance(29 * kDay);
  // The day added next makes 30 in all, and the token is then refused. Its use here on day 29 did
  // not extend it.
  EXPECT_TRUE(client_->Get("user:profile", {}, w.token).ok());
  Advance(kDay);
  EXPECT_EQ(client_->Get("user:profile", {}, w.token).status, 401);
}

TEST_P(BackendWallet, MalformedRequests) {
  Wallet w = Register();
  // Wrong method, unknown endpoint.
  EXPECT_EQ(client_->Get("wallet:login").status, 405);
  EXPECT_EQ(client_->Post("assets:balance", {}, w.token).status, 405);
  // An unknown name gives 404, while a known name with the wrong method gives 405.
  EXPECT_EQ(client_->Get("wallet:nothing").status, 404);
  EXPECT_EQ(client_->Get("nothing").status, 404);
  // A field given twice.
  Reply r = Client::Wrap(client_->Raw().Post("/api/v1/wallet:login", "mnemonic=a&mnemonic=b",
                                             "application/x-www-form-urlencoded"));
  // The request is written by hand through Raw() so that the field really goes out twice. The
  // server refuses it rather than choosing the first or the last value.
  EXPECT_EQ(r.status, 400);
  // A body that is not a form.
  r = Client::Wrap(client_->Raw().Post("/api/v1/wallet:login", R"({"mnemonic":"a"})", "application/json"));
  // The body does hold a mnemonic, but as JSON, and the login takes form fields.
  EXPECT_EQ(r.status, 400);
  // Size limits: query strings and bodies.
  r = client_->Get("tasks:records", {{"taskId", std::string(5000, '1')}, {"pageStart", "0"}, {"pageSize", "5"}}, w.token);
  // The 5000 digits travel in the query string here, and its length limit answers with 400.
  EXPECT_EQ(r.status, 400);
  r = client_->Post("user:modifyName", {{"name", std::string(20000, 'a')}}, w.token);
  // A body of about 20000 bytes is over the limit for whole requests, hence 413.
  EXPECT_EQ(r.status, 413);
  r = client_->Post("user:modifyName", {{"name", std::string(5000, 'a')}}, w.token);
  // 5000 bytes pass the body limit, but the field is too long and the request counts as malformed.
  // A name of 25 characters, by contrast, is well formed and gets US007 in NamesAvatarsAndProfile.
  EXPECT_EQ(r.status, 400);
  // Non-numbers where numbers are expected.
  r = client_->Get("tasks:records", {{"taskId", "1"}, {"pageStart", "x"}, {"pageSize", "5"}}, w.token);
  EXPECT_EQ(r.status, 400);
  r = client_->Get("tasks:records", {{"taskId", "1"}, {"pageStart", "0"}, {"pageSize", "501"}}, w.token);
  // A page size that is too large is refused, not cut down to the limit.
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json["success"], false);
}

TEST_P(BackendWallet, RefreshCreateBalanceAndExportKey) {
  Wallet w = Register();
  Reply r = client_->Post("wallet:refreshToken", {}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  std::string fresh = r.data()["token"];
  // Refreshing ends the old token at once, while a login leaves earlier tokens valid, as
  // LoginTakesTheWordsExactly checks.
  EXPECT_EQ(client_->Get("user:profile", {}, w.token).status, 401);  // replaced
  EXPECT_TRUE(client_->Get("user:profile", {}, fresh).ok());

  r = client_->Get("wallet:exportKey", {}, fresh);
  ASSERT_TRUE(r.ok());
  std::string hex = r.data();
  // 64 hex digits are the 32 bytes of a private key.
  EXPECT_EQ(hex.size(), 64u);
  // Computes the address from the exported key, which proves that the key belongs to this wallet.
  // value_or("") turns a failed computation into a plain mismatch.
  EXPECT_EQ(backend::AddressFromPrivateKey(*backend::HexDecode(hex)).value_or(""), w.address);
  // The key is the first Ethereum account of the words (BIP-32/BIP-44), as wallet programs derive it.
  auto derived = backend::WalletKeyFromMnemonic(w.words);
  ASSERT_TRUE(derived);
  EXPECT_EQ(derived->address, w.address);
  // The exported key and the one derived from the words must be identical, so either of them
  // restores the same account.
  EXPECT_EQ(backend::HexEncode(derived->privateKey), hex);

  r = client_->Get("wallet:balance", {}, fresh);
  ASSERT_TRUE(r.ok());
  // A new wallet already lists USDC with a balance of zero. Amounts are strings in the JSON, so
  // the comparison is with "0" and not 0.
  ASSERT_EQ(r.data().size(), 1u);
  EXPECT_EQ(r.data()[0]["asset"], "USDC");
  EXPECT_EQ(r.data()[0]["balance"], "0");
  EXPECT_EQ(r.data()[0]["toUsd"], "0");

  r = client_->Post("wallet:create", {}, fresh);
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_NE(r.data()["walletAddress"], w.address);
  // The created wallet is an account of its own: its words log in without the token that created
  // it.
  EXPECT_TRUE(client_->Post("wallet:login", {{"mnemonic", r.data()["words"].get<std::string>()}}).ok());
}

TEST_P(BackendWallet, KeysAndSecretsAtRest) {
  Wallet w = Register();
  // Exports the key so that it has passed through the server before the log and the database are
  // searched for it.
  client_->Get("wallet:exportKey", {}, w.token);
  std::string key = client_->Get("wallet:exportKey", {}, w.token).data();
  struct stat st {};
  for (const char* f : {"rsa_private.pem", "master.key", "backend.log"}) {
    // An ASSERT, because after a failed stat() the structure would still hold the values of the
    // previous file.
    ASSERT_EQ(::stat((dir_->path / f).c_str(), &st), 0) << f;
    // The mask drops the file type bits and keeps the permissions. 0600 lets the owner read and
    // write and gives nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  // The database holds no words, token or private key in clear.
  client_.reset();
  // The client is dropped and the server stopped before the files are read, so that no request is
  // still writing to them.
  server_->Stop();
  // With SQLite's write-ahead log, committed pages can sit in the -wal file before they reach the
  // main file. Searching the main file alone could miss a secret.
  std::string db = ReadText(dir_->path / "backend.sqlite") + ReadText(dir_->path / "backend.sqlite-wal");
  EXPECT_EQ(db.find(w.words), std::string::npos);
  EXPECT_EQ(db.find(w.token), std::string::npos);
  EXPECT_EQ(db.find(key), std::string::npos);
  std::string log = ReadText(dir_->path / "backend.log");
  // The address has to be in the log. This shows that the log was written and read, without which
  // the searches below would pass on an empty text.
  EXPECT_NE(log.find(w.address), std::string::npos);
  // Looks for the first 20 characters, so a phrase that was cut short in the log is found as well.
  EXPECT_EQ(log.find(w.words.substr(0, 20)), std::string::npos);
  EXPECT_EQ(log.find(w.token), std::string::npos);
  EXPECT_EQ(log.find(key), std::string::npos);
  // A restart keeps the key pair.
  std::string before = server_->PublicKeyXml();
  server_.reset();
  StartServer();
  // A client that kept the public key from before the restart can still encrypt for this server.
  EXPECT_EQ(server_->PublicKeyXml(), before);
  EXPECT_TRUE(client_->Post("wallet:login", {{"mnemonic", w.words}}).ok());
}

TEST_P(BackendWallet, EmailBindingWithVerificationCode) {
  Wallet w = Register();
  const std::string email = "runner@example.com";
  // Neither this refusal nor the next one starts the cool-down: the valid request after them is
  // accepted with no time in between.
  Reply r = client_->Get("user:sendVerifyCode", {{"email", "not-an-email"}, {"type", "BindEmail"}}, w.token);
  EXPECT_EQ(r.code(), "US001");
  r = client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "Other"}}, w.token);
  EXPECT_EQ(r.code(), "US004");
  r = client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "BindEmail"}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(r.data()["cooldown"], 60);
  // The status is the text "true", not a JSON boolean.
  EXPECT_EQ(r.data()["status"], "true");
  // The code is in the mailbox file and the log.
  std::string mailbox = ReadText(dir_->path / "mailbox.txt");
  auto tab = mailbox.rfind('\t');
  // Checked before the position is used: npos + 1 wraps to 0, and the code would silently become
  // the first six characters of the file.
  ASSERT_NE(tab, std::string::npos);
  std::string code = mailbox.substr(tab + 1, 6);
  EXPECT_NE(ReadText(dir_->path / "backend.log").find(code), std::string::npos);
  // Cool-down of 60 s.
  Advance(30 * 1000);
  r = client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "BindEmail"}}, w.token);
  EXPECT_EQ(r.code(), "US005");
  // 60 s less the 30 s advanced leaves 30. The refusal still carries data, so the client can show
  // the time left.
  EXPECT_EQ(r.data()["cooldown"], 30);
  EXPECT_EQ(r.data()["status"], "false");
  // Wrong code, then the right one.
  r = client_->Post("user:bindEmail", {{"email", email}, {"code", code == "000000" ? "111111" : "000000"}}, w.token);
  EXPECT_EQ(r.code(), "US006");
  // The right code with another address fails, since a code holds for the address it was sent to.
  // These two failures stay below the limit of five, so the code still works afterwards.
  r = client_->Post("user:bindEmail", {{"email", "other@example.com"}, {"code", code}}, w.token);
  EXPECT_EQ(r.code(), "US006");
  r = client_->Post("user:bindEmail", {{"email", email}, {"code", code}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(client_->Get("user:profile", {}, w.token).data()["email"], email);
  // The account now has an address, and the reply says so with US003 instead of calling the code
  // wrong.
  r = client_->Post("user:bindEmail", {{"email", email}, {"code", code}}, w.token);
  EXPECT_EQ(r.code(), "US003");
  // Log in by e-mail with an EmailLogin code.
  Advance(61 * 1000);
  // 30 s and 61 s make 91 s since the first code, which is past the cool-down of 60 s.
  r = client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "EmailLogin"}}, w.token);
  ASSERT_TRUE(r.ok()) << r.body;
  mailbox = ReadText(dir_->path / "mailbox.txt");
  // New mail is added at the end of the file, so the last tab stands before the newest code.
  std::string loginCode = mailbox.substr(mailbox.rfind('\t') + 1, 6);
  // No token is sent: the address and the code are the whole login.
  r = client_->Post("user:emailLogin", {{"email", email}, {"code", loginCode}});
  ASSERT_TRUE(r.ok()) << r.body;
  EXPECT_EQ(r.data()["email"], email);
  EXPECT_EQ(r.data()["walletAddress"], w.address);
  r = client_->Post("user:emailLogin", {{"email", email}, {"code", loginCode}});  // used up
  EXPECT_EQ(r.code(), "US009");
  // Another account cannot take the address.
  Wallet other = Register();
  // Refused when the code is requested, before the other account could try to bind the address.
  r = client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "BindEmail"}}, other.token);
  EXPECT_EQ(r.code(), "US002");
}

TEST_P(BackendWallet, VerificationCodesStopAfterFiveWrongTries) {
  Wallet w = Register();
  const std::string email = "five@example.com";
  ASSERT_TRUE(client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "BindEmail"}}, w.token).ok());
  std::string mailbox = ReadText(dir_->path / "mailbox.txt");
  std::string code = mailbox.substr(mailbox.rfind('\t') + 1, 6);
  std::string wrong = code == "123456" ? "654321" : "123456";
  // Five wrong tries use up the code, so the right one is refused after them. It gets the same
  // US006, and the caller cannot tell that it was right.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(client_->Post("user:bindEmail", {{"email", email}, {"code", wrong}}, w.token).code(), "US006");
  EXPECT_EQ(client_->Post("user:bindEmail", {{"email", email}, {"code", code}}, w.token).code(), "US006");
  // A code expires after 10 minutes.
  Advance(61 * 1000);
  // The 61 s get past the cool-down, and the new code starts without any wrong tries. The refusal
  // below can thus come from its age alone: 11 minutes against a life of 10.
  ASSERT_TRUE(client_->Get("user:sendVerifyCode", {{"email", email}, {"type", "BindEmail"}}, w.token).ok());
  mailbox = ReadText(dir_->path / "mailbox.txt");
  code = mailbox.substr(mailbox.rfind('\t') + 1, 6);
  Advance(11 * 60 * 1000);
  EXPECT_EQ(client_->Post("user:bindEmail", {{"email", email}, {"code", code}}, w.token).code(), "US006");
}

TEST_P(BackendWallet, NamesAvatarsAndProfile) {
  Wallet w = Register();
  Reply r = client_->Get("user:profile", {}, w.token);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.data()["avatar"], "avatar_1.png");
  EXPECT_TRUE(client_->Post("user:modifyName", {{"name", "Zoë the Runner"}}, w.token).ok());
  EXPECT_EQ(client_->Get("user:profile", {}, w.token).data()["userName"], "Zoë the Runner");
  // The login reply carries the changed name too, not just the profile.
  EXPECT_EQ(client_->Post("wallet:login", {{"mnemonic", w.words}}).data()["userName"], "Zoë the Runner");
  // Too long, control characters, invalid UTF-8 (the bytes ff and fe do not occur in it) and names
  // that are blank to a reader. The literal with U+0085 is split because a b is a hex digit:
  // "\x85b" would be read as one escape.
  for (const std::string& bad : {std::string(""), std::string("   "), std::string(25, 'x'), std::string("a\tb"),
                                 std::string("\xff\xfe"),
                                 // C1 control characters (U+0085 NEXT LINE, U+009F).
                                 std::string("a\xc2\x85" "b"), std::string("\xc2\x9f"),
                                 // Blank by Unicode whitespace: no-break, ideographic, em space,
                                 // ogham mark, line separator, and a mix with plain spaces.
                                 std::string("\xc2\xa0"), std::string("\xe3\x80\x80\xe3\x80\x80"),
                                 std::string("\xe2\x80\x83"), std::string("\xe1\x9a\x80"),
                                 std::string("\xe2\x80\xa8"), std::string(" \xc2\xa0 \xe2\x80\x89 ")}) {
    EXPECT_EQ(client_->Post("user:modifyName", {{"name", bad}}, w.token).code(), "US007") << bad;
  }
  // Unicode spaces inside a name are fine.
  EXPECT_TRUE(client_->Post("user:modifyName", {{"name", "Ana\xc2\xa0Lund"}}, w.token).ok());
  r = client_->Get("user:avatarList", {}, w.token);
  ASSERT_TRUE(r.ok());
  // An ASSERT, since the entry at index 3 is read next.
  ASSERT_GE(r.data().size(), 6u);
  std::string chosen = r.data()[3]["avatar"];
  r = client_->Post("user:setAvatar", {{"avatarId", chosen}}, w.token);  // the client sends the file name
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(client_->Get("user:profile", {}, w.token).data()["avatar"], chosen);
  EXPECT_TRUE(client_->Post("user:setAvatar", {{"avatarId", "2"}}, w.token).ok());  // or the id
  EXPECT_EQ(client_->Get("user:profile", {}, w.token).data()["avatar"], "avatar_2.png");
  // The value has to match an entry of the avatar list. Paths are refused even when they end in a
  // listed file name, and so are names and ids that the list does not have.
  for (const char* bad : {"../avatar_1.png", "avatar_9.png", "7", "/etc/passwd"})
    EXPECT_EQ(client_->Post("user:setAvatar", {{"avatarId", bad}}, w.token).code(), "US008") << bad;
}

TEST_P(BackendWallet, PicturesAreServedFromTheResourceAddress) {
  Wallet w = Register();
  Reply r = client_->Get("sys:resourcesUrls", {}, w.token);
  ASSERT_TRUE(r.ok());
  std::string base = r.data()["images"]["tolvan"];
  std::string prefix = "http://127.0.0.1:" + std::to_string(server_->Port());
  // The address has to begin with this server's own host and port, because the loop below cuts off
  // that many characters. What remains is the path, and a slash and the file name are added to it.
  ASSERT_EQ(base.rfind(prefix, 0), 0u) << base;
  EXPECT_FALSE(r.data()["images"]["props"].get<std::string>().empty());
  for (const auto& a : client_->Get("user:avatarList", {}, w.token).data()) {
    auto res = client_->Raw().Get((base.substr(prefix.size()) + "/" + a["avatar"].get<std::string>()).c_str());
    // The result is empty when no reply came, and reading through it would then be invalid, so
    // this has to be an ASSERT.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with the byte 89 (hex) and the letters PNG, so this checks the content and
    // not just the header.
    EXPECT_EQ(res->body.substr(0, 4), "\x89PNG");
  }
  auto res = client_->Raw().Get("/images/tolvan/nothing.png");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  res = client_->Raw().Get("/images/tolvan/../../etc/passwd");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  // %2e%2e%2f is "../" once decoded, and backend.sqlite is the name of the database in the data
  // directory. The encoded form has to end in 404 just like the plain one above.
  res = client_->Raw().Get("/images/tolvan/%2e%2e%2fbackend.sqlite");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
}

TEST(BackendEmbedded, StartsStopsAndRestartsCleanly) {
  TempDir dir;
  SeedKeys(dir.path);
  backend::ServerOptions o;
  // Neither of the two directories exists yet, so Start() has to create the whole path.
  o.dataDir = dir.path / "nested" / "data";
  o.logToStderr = false;
  std::string error;
  {
    backend::Server s(o);
    // The port is 0 until Start() has bound one.
    EXPECT_EQ(s.Port(), 0);
    ASSERT_TRUE(s.Start(&error)) << error;
    EXPECT_TRUE(s.Running());
    EXPECT_GT(s.Port(), 0);
    EXPECT_EQ(s.BaseUrl(), "http://127.0.0.1:" + std::to_string(s.Port()) + "/api/v1/");
    EXPECT_EQ(s.PublicKeyXml().rfind("<RSAKeyValue><Modulus>", 0), 0u);
    Client c(s.Port());
    EXPECT_TRUE(c.Get("server:status").ok());
    s.Stop();
    EXPECT_FALSE(s.Running());
    s.Stop();  // twice is fine
    // A stopped server can be started again. The system may pick another port this time, hence the
    // new Client.
    ASSERT_TRUE(s.Start(&error)) << error;
    Client again(s.Port());
    EXPECT_TRUE(again.Get("server:status").ok());
  }  // the destructor stops it
  EXPECT_TRUE(fs::exists(o.dataDir / "backend.sqlite"));
  // A port that is taken: Start fails with a message.
  backend::Server first(o);
  ASSERT_TRUE(first.Start(&error)) << error;
  // o.port was 0 for the first server, so the port it really got has to be copied. Both servers
  // also share the data directory, and the text "cannot listen" shows that the port was the reason
  // for the failure.
  o.port = first.Port();
  backend::Server second(o);
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos);
  // An explicit database path.
  o.port = 0;
  // The first server is still running, so the port had to go back to 0 before the third could
  // start. The path in db takes the place of backend.sqlite in the data directory.
  o.db = dir.path / "other.sqlite";
  backend::Server third(o);
  ASSERT_TRUE(third.Start(&error)) << error;
  EXPECT_TRUE(fs::exists(dir.path / "other.sqlite"));
}

// Without this the TEST_P cases above would have no parameter to run with. BackendEmbedded is a
// plain TEST and runs once.
TOLVAN_ON_BOTH_STORES(BackendWallet);
