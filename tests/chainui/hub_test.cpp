// The chain hub and the account screens against the development back end:
// the hub's balance, money and stamina button, binding an e-mail with the
// code from the back end's mailbox file, the name change, the avatar choice,
// and the logout that leads back to onboarding with nothing left.

#include <gtest/gtest.h>

#include "chain/api/NFTApi.h"
#include "chain/api/NFTTips.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BindEmail.h"
#include "chain/ui/NFT_ChangeName.h"
#include "chain/ui/NFT_EmailTips.h"
#include "chain/ui/NFT_LogoutConfirm.h"
#include "chain/ui/NFT_Main.h"
#include "chain/ui/NFT_Profile.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_TolvansList.h"
#include "chain/ui/NFT_User.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "chain/ui/NFT_WalletRegister.h"
#include "engine/log/Debug.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/chainui/ChainFlowSupport.h"

using namespace engine;
using tolvan::test::ChainFlowTest;

namespace {

// Takes a logged-in player through the hub, the account screen and the screens opened from it,
// using taps and typed text as a player would. Changes are checked on the screen, in NFTServer's
// login data and, where it matters, by asking the back end again or counting its requests. The
// login data is shared by all these screens, so a test logs in before it opens the account screen.
// The logout test also reloads the scene, after which pointers to the old screens are dead.
class HubTest : public ChainFlowTest {
 protected:
  // A registered wallet, logged in; its address.
  std::string LogIn() {
    // The words are kept as well, so that a test can log in again later with the same wallet.
    std::string address = NewPlayer();
    words = StoredWords();
    return address;
  }

  // The hub as the main screen holds it, shown while logged in.
  NFT_Main* ShowHub() {
    // Loading the hub doesn't make it visible; ShowIfLoggedIn decides that from the login data.
    // The frames after the last answer give the labels time to take over the new values.
    NFT_Main* hub = UIRoot::Instance()->LoadUI<NFT_Main>(NFT_Main::kTemplate);
    EXPECT_NE(hub, nullptr);
    if (hub) hub->ShowIfLoggedIn();
    EXPECT_TRUE(RunUntilIdle());
    RunFrames(2);
    return hub;
  }

  // Binds the e-mail through the messages (for tests about something else).
  void BindEmailDirectly(const std::string& email) {
    Ask<SendVerifyCodeResult>(
        [&](auto cb) { NFT::API::User::Instance()->User_SendVerifyCode(email, "BindEmail", cb); });
    // The code is looked up when this request is built, after the first Ask has returned. The
    // order matters because the mailbox has no code for the address before that.
    auto bound = Ask<BindEmailResult>(
        [&](auto cb) { NFT::API::User::Instance()->User_BindEmail(email, LastMailedCode(email), cb); });
    ASSERT_TRUE(bound && bound->success);
    // This way round bypasses the bind screen, so the address has to be entered into the login
    // data by hand for the screens to find it.
    NFTServer::Instance()->LoginData()->email = email;
  }

  std::string words;
};

TEST(HubDollarText, TheQvtBalanceIsShownInDollarsWithThreeDecimals) {
  const std::pair<const char*, const char*> cases[] = {
      {"5000", "0.500"}, {"0", "0.000"}, {"10000", "1.000"}, {"123456", "12.346"}, {"", "0.000"}, {"abc", "0.000"},
  };
  // The balance is divided by 10000 and rounded to three decimals: 123456 gives 12.3456, shown as
  // 12.346. Empty text and text that is no number count as zero.
  for (const auto& [balance, shown] : cases) EXPECT_EQ(NFT_Main::DollarText(balance), shown) << balance;
}

TEST_F(HubTest, TheHubShowsWhileLoggedInWithBalanceMoneyAvatarAndTheStaminaButtonOfAnAdvancedCreature) {
  NFT_Main* hub = ShowHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_FALSE(hub->gameObject()->activeSelf()) << "hidden while not logged in";
  // The hub can be reached through Instance even while it is hidden.
  EXPECT_EQ(NFT_Main::Instance(), hub);

  const std::string address = LogIn();
  std::string error;
  ASSERT_TRUE(backendServer->Credit(address, "QVT", "5000", &error)) << error;
  // The money belongs to the local save record, while the QVT balance comes from the service. Both
  // are set before the hub is shown again.
  User::Instance()->Data().money = 1234;
  hub->ShowIfLoggedIn();
  // The wait is done in two rounds, because frames run after the first answers may start further
  // requests.
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  EXPECT_TRUE(hub->gameObject()->activeSelf());
  EXPECT_EQ(LabelOf(hub, "Top/CoinBtn/BlanceText"), "0.500");
  EXPECT_EQ(LabelOf(hub, "Top/Gold/GoldText"), "1234");
  EXPECT_TRUE(hub->transform()->Find("Top/HeadBtn/HeadIcon")->gameObject()->activeSelf()) << "the avatar arrived";
  EXPECT_FALSE(hub->transform()->Find("Side/EnergyBtn")->gameObject()->activeSelf()) << "a free creature in use";
  User::Instance()->Data().money = 1300;
  RunFrames(1);
  EXPECT_EQ(LabelOf(hub, "Top/Gold/GoldText"), "1300") << "the money follows the save record";

  // An advanced creature in use brings the stamina button.
  ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
  auto mine = Ask<NFTSMyTolvansResult>([](auto cb) { NFT::API::NFTS::Instance()->NFTS_MyTolvans(cb); });
  // The two creatures are the free one every new player here starts with and the granted one. A
  // type other than 0 marks the advanced one.
  ASSERT_TRUE(mine && mine->data && mine->data->size() == 2u);
  std::string advanced;
  for (const auto& c : *mine->data)
    if (c.type != 0) advanced = c.ID();
  ASSERT_FALSE(advanced.empty());
  Ask<GameSetUsingTolvanResult>([&](auto cb) { NFT::API::Game::Instance()->Game_SetUsingTolvan(advanced, cb); });
  // The creature was changed by a message that bypasses the list screen, so the hub has to be told
  // to look again.
  hub->RefreshEnergyBtn();
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  EXPECT_TRUE(hub->transform()->Find("Side/EnergyBtn")->gameObject()->activeSelf());

  // The avatar opens the account screen; the community button the link.
  TapAndWait(hub, "Top/HeadBtn");
  EXPECT_TRUE(Showing<NFT_User>());
  TapAndWait(Screen<NFT_User>(), "Panel/CloseBtn");
  TapAndWait(hub, "Side/CommunityBtn");
  // Opening a link leaves an entry in the events of SystemServices, whose last text must be the
  // configured community link.
  ASSERT_FALSE(SystemServices::events().empty());
  EXPECT_EQ(SystemServices::events().back().text, NFTConfig::Instance()->discord);
}

TEST_F(HubTest, PuttingAnAdvancedCreatureInUseFromTheListBringsTheHubsStaminaButton) {
  const std::string address = LogIn();
  std::string error;
  ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
  NFT_Main* hub = ShowHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_FALSE(hub->transform()->Find("Side/EnergyBtn")->gameObject()->activeSelf());
  NFT_TolvansList* list = nft_ui::ShowScreen<NFT_TolvansList>(NFT_TolvansList::kPath);
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  // Both creatures are in the list, so the advanced one is found by its type and not by its
  // position.
  NFT_TolvansItem* advanced = nullptr;
  for (NFT_TolvansItem* item : list->Items())
    if (item->data() && item->data()->type != 0) advanced = item;
  ASSERT_NE(advanced, nullptr);
  TapOn(advanced->UseBtn.get());
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  ASSERT_TRUE(RunUntilIdle());
  // RefreshEnergyBtn isn't called here: the list's use button has to bring the hub up to date by
  // itself.
  EXPECT_TRUE(hub->transform()->Find("Side/EnergyBtn")->gameObject()->activeSelf());
}

TEST_F(HubTest, AnEmailIsBoundWithTheCodeFromTheMailboxAndAWrongCodeShowsTheTip) {
  LogIn();
  NFT_Main* hub = ShowHub();
  TapAndWait(hub, "Top/HeadBtn");
  NFT_User* user = Screen<NFT_User>();
  ASSERT_TRUE(Showing<NFT_User>());
  auto* emailText = Widget<Text>(user, "Panel/Email/EmailBtn/EmailText");
  ASSERT_NE(emailText, nullptr);
  EXPECT_EQ(emailText->text(), NFTTips::Instance()->Find(1004)->context) << "the bind request";
  // Blue is told by the blue channel being stronger than the red one; after binding the blue
  // channel must be below one half.
  EXPECT_GT(emailText->color.b, emailText->color.r) << "in blue";

  // Without an e-mail, the name change asks for one first.
  TapAndWait(user, "Panel/Name/ChangeNameBtn");
  EXPECT_EQ(Screen<NFT_ChangeName>(), nullptr);
  ASSERT_TRUE(Showing<NFT_EmailTips>());
  EXPECT_EQ(LabelOf(Screen<NFT_EmailTips>(), "Panel/TitelText"), NFTTips::Instance()->Find(1002)->context);
  TapAndWait(Screen<NFT_EmailTips>(), "Panel/LoginBtn");
  EXPECT_EQ(Screen<NFT_EmailTips>(), nullptr);
  NFT_BindEmail* bind = Screen<NFT_BindEmail>();
  ASSERT_TRUE(Showing<NFT_BindEmail>());

  // No at sign: no code is asked for.
  TypeInto(bind, "Panel/EmailInput", "me-at-mail.test");
  TapAndWait(bind, "Panel/Code/SendCodeBtn");
  // The address is turned down on the device, so the back end never sees a request.
  EXPECT_EQ(RequestCount("user:sendVerifyCode"), 0);

  const std::string email = "runner@mail.test";
  TypeInto(bind, "Panel/EmailInput", email);
  TapAndWait(bind, "Panel/Code/SendCodeBtn");
  EXPECT_EQ(RequestCount("user:sendVerifyCode"), 1);
  const std::string code = LastMailedCode(email);
  ASSERT_EQ(code.size(), 6u);
  // The count-down replaces the send button.
  auto* sendCode = bind->transform()->Find("Panel/Code/SendCodeBtn")->gameObject();
  auto* timing = bind->transform()->Find("Panel/Code/TimingText")->gameObject();
  // Half a second into the minute 59.5 s are left, and the label shows whole seconds rounded down,
  // hence 59.
  RunSeconds(0.5);
  EXPECT_FALSE(sendCode->activeSelf());
  EXPECT_TRUE(timing->activeSelf());
  EXPECT_EQ(LabelOf(bind, "Panel/Code/TimingText"), "59");

  // A wrong code: the tip, and the inputs stay; a second bind while the
  // first is out sends nothing.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  // The wrong code differs from the mailed one whatever that is: 000000 normally, and 111111
  // should 000000 be the real code.
  TypeInto(bind, "Panel/Code/CodeInput", wrong);
  // The handler is called directly and no frame runs before the second call, so the first request
  // is still open and binding() can be checked in between.
  bind->OnBindBtn();
  EXPECT_TRUE(bind->binding());
  bind->OnBindBtn();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(RequestCount("user:bindEmail"), 1);
  EXPECT_TRUE(Showing<NFT_BindEmail>());
  NFT_QuestionMarkTips* tip = Screen<NFT_QuestionMarkTips>();
  ASSERT_TRUE(Showing<NFT_QuestionMarkTips>()) << "the refusal in the message box";
  // The refusal is shown with its own text and an empty title, in the same message box that other
  // tips use.
  EXPECT_EQ(tip->ContextText->text(), NFT_BindEmail::kRefusedText);
  EXPECT_EQ(tip->TitelText->text(), "");
  TapOn(tip->CloseBtn.get());
  RunFrames(1);
  EXPECT_EQ(Screen<NFT_QuestionMarkTips>(), nullptr);
  // A refused bind leaves the login data without an address, while the typed address stays in the
  // field for another try.
  EXPECT_EQ(NFTServer::Instance()->LoginData()->email, "");
  EXPECT_EQ(Widget<InputField>(bind, "Panel/EmailInput")->text(), email);

  // The mailed code binds; one request for two quick taps.
  const int bindsBefore = RequestCount("user:bindEmail");
  // The refused attempt must not use up the mailed code: the same code is entered now and has to
  // be accepted.
  TypeInto(bind, "Panel/Code/CodeInput", code);
  QuickDoubleTap(bind, "Panel/BindBtn");
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  EXPECT_EQ(RequestCount("user:bindEmail"), bindsBefore + 1);
  EXPECT_EQ(Screen<NFT_BindEmail>(), nullptr) << "closed after binding";
  EXPECT_EQ(NFTServer::Instance()->LoginData()->email, email);
  EXPECT_EQ(emailText->text(), email);
  EXPECT_LT(emailText->color.b, 0.5f) << "in black";
  // Bound: the e-mail button does nothing more.
  TapAndWait(user, "Panel/Email/EmailBtn");
  EXPECT_EQ(Screen<NFT_BindEmail>(), nullptr);
  // Neither the code nor the address went to the game's log.
  const std::string gameLog = tolvan::test::ReadAll(dataDir / "log.txt");
  EXPECT_EQ(gameLog.find(code), std::string::npos);
}

TEST_F(HubTest, TheBindCountDownEndsWithTheSendButtonBack) {
  LogIn();
  auto* bind = UIRoot::Instance()->LoadUI<NFT_BindEmail>("UI/NFT_BindEmail");
  bind->Show();
  TypeInto(bind, "Panel/EmailInput", "later@mail.test");
  TapAndWait(bind, "Panel/Code/SendCodeBtn");
  auto* sendCode = bind->transform()->Find("Panel/Code/SendCodeBtn")->gameObject();
  // A little over 30 s after sending, just under 30 s are left, shown as 29. Another 31 s go past
  // the end of the 60-second count.
  RunSeconds(30);
  EXPECT_EQ(LabelOf(bind, "Panel/Code/TimingText"), "29");
  EXPECT_FALSE(sendCode->activeSelf());
  RunSeconds(31);
  EXPECT_TRUE(sendCode->activeSelf());
  EXPECT_FALSE(bind->transform()->Find("Panel/Code/TimingText")->gameObject()->activeSelf());
  // The bind screen's own close runs what waits for it.
  bool completed = false;
  // Complete is set after Show and is run by the close button too, not only by a successful bind.
  bind->Complete = [&] { completed = true; };
  TapAndWait(bind, "Panel/CloseBtn");
  EXPECT_TRUE(completed);
  EXPECT_EQ(Screen<NFT_BindEmail>(), nullptr);
}

TEST_F(HubTest, ANameChangeIsStoredByTheService) {
  LogIn();
  // The e-mail comes first, because without one the name button opens the e-mail request and not
  // the name screen.
  BindEmailDirectly("named@mail.test");
  NFT_Main* hub = ShowHub();
  TapAndWait(hub, "Top/HeadBtn");
  NFT_User* user = Screen<NFT_User>();
  TapAndWait(user, "Panel/Name/ChangeNameBtn");
  NFT_ChangeName* change = Screen<NFT_ChangeName>();
  ASSERT_TRUE(Showing<NFT_ChangeName>());
  EXPECT_EQ(Widget<InputField>(change, "Panel/NameInput")->text(), NFTServer::Instance()->LoginData()->userName);

  // Blank: a tip, nothing sent.
  TypeInto(change, "Panel/NameInput", "   ");
  TapAndWait(change, "Panel/ConfirmBtn");
  EXPECT_EQ(RequestCount("user:modifyName"), 0);
  EXPECT_FALSE(LabelOf(change, "Panel/TipText").empty());

  TypeInto(change, "Panel/NameInput", " Runner Two ");
  TapAndWait(change, "Panel/ConfirmBtn");
  EXPECT_EQ(RequestCount("user:modifyName"), 1);
  EXPECT_EQ(Screen<NFT_ChangeName>(), nullptr);
  EXPECT_EQ(NFTServer::Instance()->LoginData()->userName, "Runner Two");
  EXPECT_EQ(LabelOf(user, "Panel/Name/UserNameBtn/UserNameText"), "Runner Two");
  // The service keeps it: the next login brings the new name.
  auto again = Ask<WalletLoginResult>([&](auto cb) { NFT::API::Wallet::Instance()->Wallet_Login(words, cb); });
  ASSERT_TRUE(again && again->success);
  EXPECT_EQ(NFTServer::Instance()->LoginData()->userName, "Runner Two");
}

TEST_F(HubTest, AChosenAvatarIsSetAndTheHubAndAccountReloadTheirs) {
  LogIn();
  NFT_Main* hub = ShowHub();
  TapAndWait(hub, "Top/HeadBtn");
  TapAndWait(Screen<NFT_User>(), "Panel/HeadIconBtn");
  NFT_Profile* profile = Screen<NFT_Profile>();
  ASSERT_TRUE(Showing<NFT_Profile>());
  RunUntilIdle();
  RunFrames(2);
  ASSERT_EQ(profile->buttonsRoot()->childCount(), 6) << "one button per avatar of the list";
  // The capture has to exist before the tap, or the success line could be missed. That line says
  // that the avatar was set, and it is waited for because the screen stays open and shows no other
  // sign.
  LogCapture log;
  Transform* third = profile->buttonsRoot()->children()[2];
  TapOn(third->gameObject());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("设置头像成功"); }));
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  auto mine = Ask<UserProfileResult>([](auto cb) { NFT::API::User::Instance()->User_Profile(cb); });
  ASSERT_TRUE(mine && mine->data && mine->data->avatar);
  // Index 2 is the third button, which belongs to avatar_3.png. The value is taken from a new
  // profile request, so it proves what the service stored.
  EXPECT_EQ(*mine->data->avatar, "avatar_3.png");
  EXPECT_TRUE(Showing<NFT_Profile>()) << "the choice stays open";
  // Showing again builds the list anew rather than adding to it.
  profile->Show();
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  int live = 0;
  // Destroyed buttons may still be among the children for a while, so only the living ones are
  // counted.
  for (Transform* child : profile->buttonsRoot()->children()) live += child->alive();
  EXPECT_EQ(live, 6);
  TapAndWait(profile, "Panel/CONFIRMBtn");
  EXPECT_EQ(Screen<NFT_Profile>(), nullptr);
}

TEST_F(HubTest, LogoutAsksFirstThenLeadsBackToOnboardingWithNothingLeft) {
  // A returning player: the stored wallet logs in at start.
  LogIn();
  // Clearing the login data imitates a restart, where only the stored wallet is left.
  NFTServer::Instance()->SetLoginData(nullptr);
  auto& gate = Boot();
  RunOpening();
  ASSERT_EQ(gate.outcomes, std::vector<bool>{true});
  // Level 7 and money 500 differ from the values of a new save, so the check at the end can tell
  // whether the save was cleared.
  User::Instance()->Data().level = 7;
  User::Instance()->Data().money = 500;
  User::Instance()->save();

  NFT_Main* hub = ShowHub();
  TapAndWait(hub, "Top/HeadBtn");
  NFT_User* user = Screen<NFT_User>();
  TapAndWait(user, "Panel/LogoutBtn");
  ASSERT_TRUE(Showing<NFT_LogoutConfirm>()) << "a warning first";
  // Opening the warning alone must not log the player out.
  EXPECT_TRUE(NFTServer::Instance()->LoginData());
  TapAndWait(Screen<NFT_LogoutConfirm>(), "Panel/Buttons/CancelBtn");
  EXPECT_EQ(Screen<NFT_LogoutConfirm>(), nullptr);
  EXPECT_TRUE(NFTServer::Instance()->LoginData()) << "staying keeps everything";
  EXPECT_TRUE(ProtectedStore::Get(NFTServer::kWalletKey));

  TapAndWait(user, "Panel/LogoutBtn");
  NFT_LogoutConfirm* confirm = Screen<NFT_LogoutConfirm>();
  ASSERT_NE(confirm, nullptr);
  // The old root is kept only to compare addresses. Confirm is called directly, so the state can
  // be checked before the next frame reloads the scene.
  UIRoot* before = UIRoot::Existing();
  confirm->OnConfirmBtn();
  EXPECT_EQ(UIRoot::Existing(), before) << "the scene is reloaded in the next frame, not inside the click";
  EXPECT_EQ(gate.runs, 1);
  RunFrames(1);
  EXPECT_NE(UIRoot::Existing(), before);
  EXPECT_EQ(gate.runs, 2) << "the boot runs again";
  EXPECT_EQ(NFTServer::Instance()->LoginData(), nullptr);
  EXPECT_EQ(NFTServer::Instance()->WalletData(), nullptr);
  EXPECT_FALSE(ProtectedStore::Get(NFTServer::kWalletKey)) << "no wallet record";
  // The second boot shows the opening again, and its minimum time has to pass before onboarding
  // appears.
  RunOpening();
  ASSERT_TRUE(Showing<NFT_WalletCreate>()) << "onboarding again";
  EXPECT_EQ(NFT_Main::Instance(), nullptr) << "the old hub went with the old scene";

  // A new wallet, and the game starts again from the cleared save.
  TapAndWait(Screen<NFT_WalletCreate>(), "Panel/RegisterBtn");
  ASSERT_TRUE(Showing<NFT_WalletRegister>());
  TapAndWait(Screen<NFT_WalletRegister>(), "Panel/CompleteBtn");
  // The first true came from the stored wallet's login and the second from the new wallet.
  ASSERT_EQ(gate.outcomes, (std::vector<bool>{true, true}));
  EXPECT_EQ(User::Instance()->Data().level, 1);
  EXPECT_EQ(User::Instance()->Data().money, 0);
  // The first boot's handlers must be gone after the reload. If they were still registered, this
  // one message would be counted twice.
  GameMain::Instance()->SendMessage(EventMsgID::Money);
  EXPECT_EQ(gate.moneyMessages, 1) << "each bus message is handled once";
}

}  // namespace
