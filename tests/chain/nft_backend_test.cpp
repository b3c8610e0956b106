// The chain client against the development back end on loopback: a new
// player's whole round (status, registration, login, creatures, pictures,
// products, check-in, balances, exchange, withdrawal, account), the import
// of a wallet by its words, and answers to a stale token.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/Crypto.h"
#include "backend/Server.h"
#include "chain/api/NFTApi.h"
#include "chain/api/NFTUtility.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/chain/ChainBackendSupport.h"
#include "tests/chain/ChainTestSupport.h"

using namespace NFT::API;

namespace {

// Each test starts a real back end in its data directory and points the client at it, then sends
// messages over HTTP and checks both the answers and what the client remembers from them. Ask
// turns a callback message into a blocking call by running frames until the answer arrives. The
// long test is one player's session, so its order matters: registration yields the words, login
// yields the token, and credited funds make the later purchase and withdrawal possible. NFTServer
// holds the wallet, login and balance state that these messages change.
class NFTBackendTest : public tolvan::test::ChainTest {
 protected:
  // The base set-up comes first because the back end's directory is built from its dataDir. Keys
  // are seeded before the server object is created, and the client is redirected only after Start
  // succeeded, since a failed ASSERT_TRUE leaves this method at once.
  void SetUp() override {
    ChainTest::SetUp();
    backend::ServerOptions o;
    o.dataDir = dataDir / "backend";
    tolvan::test::SeedBackendKeys(o.dataDir);
    o.logToStderr = false;
    o.threads = 8;
    backendServer = std::make_unique<backend::Server>(o);
    std::string error;
    ASSERT_TRUE(backendServer->Start(&error)) << error;
    NFTConfig::SetBackendOverride(backendServer->BaseUrl(), backendServer->PublicKeyXml());
  }
  void TearDown() override {
    // The engine's shutdown closes the kept-alive connections first, so the
    // back end's serving threads end at once.
    ChainTest::TearDown();
    // Google Test calls TearDown even after SetUp gave up, so the pointer is still empty if set-up
    // ended before the server was created.
    if (backendServer) backendServer->Stop();
  }

  // Sends one message and runs frames until its callback ran.
  template <class R, class F>
  std::shared_ptr<R> Ask(F send) {
    // The flag is separate from the result because a null answer is a valid outcome: a 401 runs
    // the callback with null, and waiting for a non-null result would then end in a timeout. After
    // a timeout the failure is recorded and null is returned, so callers test the pointer before
    // reading it.
    bool done = false;
    std::shared_ptr<R> got;
    send([&](std::shared_ptr<R> r) {
      got = std::move(r);
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done; }, 20));
    return got;
  }

  // Besides returning the answer, a successful registration leaves the wallet record in NFTServer,
  // which the tests read afterwards.
  std::shared_ptr<WalletRegisterResult> Register() {
    return Ask<WalletRegisterResult>(
        [](auto cb) { Wallet::Instance()->Wallet_Register(NFTConfig::Instance()->Id(), cb); });
  }

  // Kept as a member so a test can also act on the back end directly, as the Credit calls do,
  // without going through a client message.
  std::unique_ptr<backend::Server> backendServer;
};

// ASSERT guards values that later lines dereference or depend on; EXPECT is for checks after which
// the round can still go on.
TEST_F(NFTBackendTest, ANewPlayerGoesThroughEveryMessage) {
  auto status = Ask<ServerStatusResult>([](auto cb) { Other::Instance()->Server_Status(cb); });
  ASSERT_TRUE(status && status->success && status->data);
  EXPECT_EQ(status->data->status, "running");

  auto reg = Register();
  ASSERT_TRUE(reg && reg->success) << (reg && reg->msg ? *reg->msg : "no answer");
  NFTServer* server = NFTServer::Instance();
  ASSERT_TRUE(server->WalletData() && server->WalletData()->data);
  // A copy, because Wallet_Create at the end of the round replaces the stored record. Twelve words
  // joined by single spaces contain 11 spaces.
  const std::string words = *server->WalletData()->data->words;
  EXPECT_EQ(std::count(words.begin(), words.end(), ' '), 11) << "12 words";
  EXPECT_TRUE(engine::ProtectedStore::Get(NFTServer::kWalletKey));

  auto login = Ask<WalletLoginResult>([&](auto cb) { Wallet::Instance()->Wallet_Login(words, cb); });
  ASSERT_TRUE(login && login->success);
  ASSERT_TRUE(server->LoginData() && server->LoginData()->token);
  EXPECT_EQ(server->LoginData()->walletAddress, server->WalletData()->data->walletAddress);

  auto tolvans = Ask<NFTSMyTolvansResult>([](auto cb) { NFTS::Instance()->NFTS_MyTolvans(cb); });
  ASSERT_TRUE(tolvans && tolvans->success && tolvans->data);
  ASSERT_EQ(tolvans->data->size(), 1u);
  // A reference into the vector owned by tolvans, so that answer must stay alive and unchanged
  // while free is used, which is as far as the picture request.
  const NFTSData& free = (*tolvans->data)[0];
  EXPECT_EQ(free.QualityName(), "free");
  EXPECT_FALSE(free.tokenAddress);
  // The two forms differ by the leading sign: an id of 7 gives "7" and "#7".
  EXPECT_EQ(free.ID(), std::to_string(free.id));
  EXPECT_EQ(free.IDName(), "#" + std::to_string(free.id));
  ASSERT_TRUE(free.TolvansProperties());
  EXPECT_GT(free.TolvansProperties()->stamina, 0);
  EXPECT_EQ(free.TolvansPersonalized(), nullptr);

  auto inUse = Ask<GameGetUsingTolvanResult>([](auto cb) { Game::Instance()->Game_GetUsingTolvan(cb); });
  ASSERT_TRUE(inUse && inUse->success);
  // Checked before anything is set: a new account already has its free creature in use. The set
  // message that follows sends the same id, so the stamina and earnings below still belong to this
  // creature.
  EXPECT_EQ(inUse->data, free.ID());
  auto set = Ask<GameSetUsingTolvanResult>([&](auto cb) { Game::Instance()->Game_SetUsingTolvan(free.ID(), cb); });
  EXPECT_TRUE(set && set->success);
  auto stamina = Ask<GameStaminaResult>([](auto cb) { Game::Instance()->Game_Stamina(cb); });
  ASSERT_TRUE(stamina && stamina->success);
  EXPECT_EQ(stamina->data, free.TolvansProperties()->stamina);

  auto earned = Ask<GameEarnedCalculationResult>([](auto cb) { Game::Instance()->Game_EarnedCalculation(cb); });
  ASSERT_TRUE(earned && earned->success);
  // The two entries serve as the inclusive lower and upper bounds of the earnings answer.
  auto eff = *free.TolvansProperties()->efficiency;
  EXPECT_GE(earned->data, eff[0]);
  EXPECT_LE(earned->data, eff[1]);

  auto resources = Ask<ConfigSysResourcesResult>([](auto cb) { Config::Instance()->Config_SysResources(cb); });
  ASSERT_TRUE(resources && resources->data && resources->data->images && resources->data->images->tolvan);
  const std::string imageBase = *resources->data->images->tolvan;
  // A non-null answer is enough here; its success flag is not looked at.
  EXPECT_TRUE(Ask<ConfigGameVpnConfigResult>([](auto cb) { Config::Instance()->Config_GameVpnConfig("k", cb); }));

  // Pictures come from the image base address joined with "/".
  std::optional<NFT::Picture> picture;
  // The optional separates "callback has not run" from "callback delivered an empty picture". That
  // is why the wait tests has_value and the next line tests the picture itself.
  server->StartCoroutine(
      NFT::Utility::loadImage(imageBase + "/" + *free.image, [&](NFT::Picture p) { picture = std::move(p); }));
  ASSERT_TRUE(RunUntil([&] { return picture.has_value(); }));
  ASSERT_TRUE(*picture && (*picture)->texture);
  EXPECT_GT((*picture)->texture->width(), 0);
  std::optional<NFT::Picture> avatar;
  // The requested file does not exist, so the callback must still run and hand over the built-in
  // picture instead of an empty one.
  server->StartCoroutine(
      NFT::Utility::loadProfile(imageBase + "/no_such.png", [&](NFT::Picture p) { avatar = std::move(p); }));
  ASSERT_TRUE(RunUntil([&] { return avatar.has_value(); }));
  EXPECT_EQ(*avatar, NFT::Utility::BuiltInPicture("ICON/touxiang"));

  auto avatars = Ask<UserAvatarListResult>([](auto cb) { User::Instance()->User_AvatarList(cb); });
  ASSERT_TRUE(avatars && avatars->data && !avatars->data->empty());
  const std::string chosen = *(*avatars->data)[0].avatar;
  EXPECT_TRUE(Ask<UserSetAvatarResult>([&](auto cb) { User::Instance()->User_SetAvatar(chosen, cb); })->success);
  // Asked after the avatar was set, so the profile has to reflect the change made by the previous
  // message.
  auto profile = Ask<UserProfileResult>([](auto cb) { User::Instance()->User_Profile(cb); });
  ASSERT_TRUE(profile && profile->data);
  EXPECT_EQ(profile->data->avatar, chosen);
  EXPECT_TRUE(Ask<ModifyNameResult>([](auto cb) { User::Instance()->User_ModifyName("Runner One", cb); })->success);
  auto code = Ask<SendVerifyCodeResult>([](auto cb) { User::Instance()->User_SendVerifyCode("me@mail.test", "BindEmail", cb); });
  ASSERT_TRUE(code && code->success && code->data);
  // The status is text, not a boolean, so it is compared with the word.
  EXPECT_EQ(code->data->status, "true");
  EXPECT_GT(code->data->cooldown, 0);
  auto bind = Ask<BindEmailResult>([](auto cb) { User::Instance()->User_BindEmail("me@mail.test", "000000", cb); });
  ASSERT_TRUE(bind);
  EXPECT_FALSE(bind->success) << "a made-up code is refused";

  auto products = Ask<ShopProductListResult>([](auto cb) { Shop::Instance()->Shop_productList(cb); });
  ASSERT_TRUE(products && products->data);
  // Points into the vector owned by products, so it must not be used once products is assigned the
  // second list. The loop after the purchase therefore finds its entry by name again.
  const ProductData* potion = nullptr;
  for (const auto& p : *products->data)
    if (p.productName == "Potion Of Stamina") potion = &p;
  ASSERT_TRUE(potion);
  // The cool-down object is present even for a product that was never bought; HasCoolDown tells
  // whether one is running.
  ASSERT_TRUE(potion->coolDownTime);
  EXPECT_FALSE(potion->coolDownTime->HasCoolDown()) << "never bought: no cool-down";
  auto refused = Ask<ShopProductBuyResult>([&](auto cb) { Shop::Instance()->Shop_ProductBuy(*potion->productId, cb); });
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->success) << "not enough QVT yet";
  EXPECT_TRUE(refused->msg);
  const std::string address = *server->WalletData()->data->walletAddress;
  std::string error;
  // Credits the account inside the back end, so the same purchase that was just refused can now
  // succeed. The 1 USDC is for the withdrawals further down: it covers 0.5 but not 5.
  ASSERT_TRUE(backendServer->Credit(address, "QVT", "100", &error)) << error;
  ASSERT_TRUE(backendServer->Credit(address, "USDC", "1", &error)) << error;
  auto order = Ask<ShopProductBuyResult>([&](auto cb) { Shop::Instance()->Shop_ProductBuy(*potion->productId, cb); });
  ASSERT_TRUE(order && order->success && order->data) << (order && order->msg ? *order->msg : "no answer");
  EXPECT_EQ(order->data->productId, potion->productId);
  EXPECT_NE(order->data->status, -1);
  EXPECT_TRUE(order->data->orderId);
  // Bought: the list now gives this player's remaining cool-down.
  products = Ask<ShopProductListResult>([](auto cb) { Shop::Instance()->Shop_productList(cb); });
  ASSERT_TRUE(products && products->data);
  for (const auto& p : *products->data) {
    if (p.productName != "Potion Of Stamina") continue;
    ASSERT_TRUE(p.coolDownTime && p.coolDownTime->HasCoolDown());
    EXPECT_EQ(p.coolDownTime->unit, "hour");
    EXPECT_EQ(p.coolDownTime->duration, 4);
  }

  auto tasks = Ask<TasksListResult>([](auto cb) { Tasks::Instance()->Tasks_List(cb); });
  ASSERT_TRUE(tasks && tasks->data && !tasks->data->empty());
  // The check-in is expected to be the first task. Its numeric id is turned into text because the
  // task messages take it as a string.
  const TasksListData& checkIn = (*tasks->data)[0];
  EXPECT_EQ(checkIn.name, "CheckIn7Days");
  const std::string taskId = std::to_string(checkIn.id);
  auto paid = Ask<TasksDoResult>([&](auto cb) { Tasks::Instance()->Tasks_Do(taskId, cb); });
  ASSERT_TRUE(paid && paid->success && paid->data);
  auto records = Ask<TasksRecordsResult>([&](auto cb) { Tasks::Instance()->Tasks_Records(taskId, "0", "500", cb); });
  ASSERT_TRUE(records && records->data && records->data->list);
  // One check-in was done, so there is exactly one record, and its subId starts at 0.
  ASSERT_EQ(records->data->list->size(), 1u);
  EXPECT_EQ((*records->data->list)[0].subId, 0);

  auto balance = Ask<WithdrawAssetsBalanceResult>([](auto cb) { Withdraw::Instance()->Withdraw_AssetsBalance(cb); });
  ASSERT_TRUE(balance && balance->success && balance->data);
  // The balance message also stores its answer in NFTServer, so both views must have the same
  // number of entries.
  EXPECT_EQ(server->BlanceData()->data->size(), balance->data->size());
  bool hasQvt = false;
  // The && chain is evaluated before |=, so a single QVT entry with both texts filled sets the
  // flag, and later entries cannot clear it.
  for (const auto& a : *balance->data) hasQvt |= a.assetsType == "QVT" && !a.balance.empty() && !a.toUsd.empty();
  EXPECT_TRUE(hasQvt);
  auto rate = Ask<WithdrawAssetsExchangeRateResult>(
      [](auto cb) { Withdraw::Instance()->Withdraw_AssetsExchangeRate("QVT", "USDC", cb); });
  ASSERT_TRUE(rate && rate->success);
  EXPECT_EQ(rate->data, "0.0001");
  auto exchange = Ask<WithdrawAssetsExchangeResult>(
      [](auto cb) { Withdraw::Instance()->Withdraw_AssetsExchange("QVT", "5", "USDC", cb); });
  EXPECT_TRUE(exchange && exchange->success);
  auto fee = Ask<WithdrawQueryFeeResult>([](auto cb) { Withdraw::Instance()->Withdraw_QueryFee("USDC", "0.5", cb); });
  ASSERT_TRUE(fee && fee->success && fee->data);
  EXPECT_EQ(fee->data->asset, "USDC");
  auto apply = Ask<WithdrawApplyResult>([](auto cb) { Withdraw::Instance()->Withdraw_Apply("USDC", "0.5", cb); });
  ASSERT_TRUE(apply && apply->success && apply->data) << (apply && apply->msg ? *apply->msg : "no answer");
  ASSERT_TRUE(apply->data->withdrawId);
  const std::string withdrawId = *apply->data->withdrawId;
  // The account was credited 1 USDC, and 5 QVT at a rate of 0.0001 add just 0.0005, so 5 is out of
  // reach whatever the first withdrawal and its fee took.
  auto tooMuch = Ask<WithdrawApplyResult>([](auto cb) { Withdraw::Instance()->Withdraw_Apply("USDC", "5", cb); });
  ASSERT_TRUE(tooMuch);
  EXPECT_FALSE(tooMuch->success) << "more than the free USDC";
  // The records are asked for by id, so the single id from the accepted request must give a count
  // and a list of one. The refused request has no part in it.
  auto history = Ask<WithdrawUserRecordsResult>(
      [&](auto cb) { Withdraw::Instance()->Withdraw_UserRecords({withdrawId}, cb); });
  ASSERT_TRUE(history && history->success && history->data && history->data->list);
  EXPECT_EQ(history->data->count, 1);
  ASSERT_EQ(history->data->list->size(), 1u);
  EXPECT_EQ((*history->data->list)[0].unread, 1);
  auto marked = Ask<WithdrawUpdateUnreadResult>(
      [&](auto cb) { Withdraw::Instance()->Withdraw_UpdateUnread({withdrawId}, cb); });
  ASSERT_TRUE(marked && marked->success);
  // One id was sent and its record was still unread, so the answer is 1.
  EXPECT_EQ(marked->data, 1);

  auto chainBalance = Ask<WalletBlanceResult>([](auto cb) { Wallet::Instance()->Wallet_Balance(cb); });
  EXPECT_TRUE(chainBalance && chainBalance->success);
  auto key = Ask<WalletExportKeyResult>([](auto cb) { Wallet::Instance()->Wallet_ExportKey(cb); });
  ASSERT_TRUE(key && key->success && key->data);
  EXPECT_EQ(key->data->size(), 64u);

  // Copied before the refresh, because the answer replaces the login data this token is read from.
  const std::string oldToken = *server->LoginData()->token;
  auto refreshed = Ask<WalletRefreshTokenResult>([](auto cb) { Wallet::Instance()->Wallet_RefreshToken(cb); });
  ASSERT_TRUE(refreshed && refreshed->success);
  EXPECT_NE(server->LoginData()->token, oldToken);

  // Another wallet for the account becomes the stored wallet record.
  auto created = Ask<WalletRegisterResult>([](auto cb) { Wallet::Instance()->Wallet_Create(cb); });
  ASSERT_TRUE(created && created->success && created->data);
  // The comparison uses the address copied earlier; reading it from NFTServer now would give the
  // new wallet's address.
  EXPECT_NE(created->data->walletAddress, address);
  EXPECT_EQ(server->WalletData()->data->walletAddress, created->data->walletAddress);
  // Searches the stored text itself, so the new wallet must have reached protected storage and not
  // just memory.
  EXPECT_NE(engine::ProtectedStore::Get(NFTServer::kWalletKey)->find(*created->data->walletAddress),
            std::string::npos);
}

TEST_F(NFTBackendTest, ImportingTheWordsOnAnEmptyDeviceRebuildsTheWalletRecord) {
  auto reg = Register();
  ASSERT_TRUE(reg && reg->success && reg->data);
  NFTServer* server = NFTServer::Instance();
  // Words and address are copied so they can be compared after the stored record is gone.
  const std::string words = *reg->data->words;
  const std::string address = *reg->data->walletAddress;

  server->Clear();  // logout: the device forgets the wallet
  // A precondition for the rest: with a record still present, a login would keep it, and the
  // checks below would pass without anything being rebuilt.
  ASSERT_EQ(server->WalletData(), nullptr);
  auto login = Ask<WalletLoginResult>([&](auto cb) { Wallet::Instance()->Wallet_Login(words, cb); });
  ASSERT_TRUE(login && login->success);
  auto wallet = server->WalletData();
  ASSERT_TRUE(wallet && wallet->data);
  EXPECT_EQ(wallet->data->words, words);
  EXPECT_EQ(wallet->data->walletAddress, address);

  // Unknown words are refused; the stored record stays.
  auto wrong = Ask<WalletLoginResult>([](auto cb) {
    // This is the widely published BIP-39 sample phrase with a valid checksum, so it is well
    // formed; it just belongs to no wallet registered in this test.
    Wallet::Instance()->Wallet_Login("abandon abandon abandon abandon abandon abandon abandon abandon abandon "
                                     "abandon abandon about", cb);
  });
  ASSERT_TRUE(wrong);
  EXPECT_FALSE(wrong->success);
  EXPECT_EQ(server->WalletData()->data->words, words);
}

TEST_F(NFTBackendTest, AStaleTokenGetsNoneAndAnErrorLine) {
  // Puts a token the back end did not issue straight into the client's login state, without a
  // login message.
  LogInWithToken("0000000000000000000000000000000000000000000000000000000000000000");
  engine::LogCapture log;
  auto stamina = Ask<GameStaminaResult>([](auto cb) { Game::Instance()->Game_Stamina(cb); });
  // A rejected token gives a null answer, unlike a refused purchase or withdrawal, which gives an
  // answer with success false and a message.
  EXPECT_EQ(stamina, nullptr) << "401 reaches the caller as none";
  EXPECT_TRUE(log.Contains(Game::Game_Stamina_URL() + "\nHTTP/1.1 401"));
  // The search text is a shorter piece of the token, so a partly printed token would fail the
  // check too.
  EXPECT_FALSE(log.Contains("0000000000000000"));
}

}  // namespace
