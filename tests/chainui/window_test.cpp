// The chain screens in the real window under a private Xvfb: a real X
// pointer click (xdotool) on a creature entry opens the creature list, and
// its picture shows the cards; a real click claims a sign-in day. With TOLVAN_SCREENSHOTS_DIR set, one more
// test writes a screenshot of each chain screen there (docs/screens/).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/chainui/ChainUiTestSupport.h"
#include "tests/render/TestWindow.h"
#include "tests/render/XvfbServer.h"

#include <unistd.h>

#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Backup.h"
#include "chain/ui/NFT_Blance.h"
#include "chain/ui/NFT_BackupConfirm.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_BuyTips.h"
#include "chain/ui/NFT_Community.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_ExportPrivateKey.h"
#include "chain/ui/NFT_GuideFlow.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Receive.h"
#include "chain/ui/NFT_Renew.h"
#include "chain/ui/NFT_Result.h"
#include "chain/ui/NFT_Setting.h"
#include "chain/ui/NFT_SignIn.h"
#include "chain/ui/NFT_TolvansDetails.h"
#include "chain/ui/NFT_TolvansList.h"
#include "chain/ui/NFT_TolvansPreviewItem.h"
#include "chain/ui/NFT_Trade.h"
#include "chain/ui/NFT_Transfer.h"
#include "chain/ui/NFT_TransferConfirm.h"
#include "engine/app/Screen.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/object/SceneManager.h"
#include "game/GameMain.h"
#include "game/Init.h"

using namespace engine;

namespace {

// Runs the chain screens in an SDL window on an X server of their own, clicks them with xdotool
// and checks the drawn pixels or saves pictures. The suite starts one server and its tests share
// it; without it they skip with the stored reason. SetUp first points the process at that server,
// then builds the game and back end, and last swaps the base's platform for a window. From there
// TapOn goes through Click, so the tap travels through the X server and reaches the game as window
// events some frames later.
class ChainWindowTest : public tolvan::test::ChainScreenTest {
 protected:
  static void SetUpTestSuite() {
    server_ = tolvan::test::StartSuiteServer(&skipReason_);
  }
  static void TearDownTestSuite() {
    // The suite owns the server through this raw pointer, so it is deleted here once the last test
    // is done.
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    // Checked before anything is started, and an empty variable counts as unset. GTEST_SKIP
    // returns from SetUp, and the test body is then not run.
    const char* dir = std::getenv("TOLVAN_SCREENSHOTS_DIR");
    if (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) == "Screenshots" &&
        (!dir || !*dir))
      GTEST_SKIP() << "set TOLVAN_SCREENSHOTS_DIR to write the screenshots";
    if (!server_) GTEST_SKIP() << "window tests skipped: " << skipReason_;
    // The shell returns a status other than 0 when it finds no xdotool.
    if (std::system("command -v xdotool > /dev/null 2>&1") != 0)
      GTEST_SKIP() << "window tests skipped: xdotool is not installed (scripts/setup installs it)";
    // Has to come before the window is created, which opens on the server chosen here.
    tolvan::test::UseServer(*server_);
    ChainScreenTest::SetUp();
    // A fatal failure in the base's SetUp returns from that function only, so it has to be looked
    // for here.
    if (HasFatalFailure()) return;
    // The window is the only platform: its events are the input.
    platform.reset();
    WindowOptions o = tolvan::test::TestWindowOptions();
    // Click finds the window by this title, and the process id tells it from the window of another
    // run.
    o.title = "Tolvan Run chain screens " + std::to_string(::getpid());
    title_ = o.title;
    window = CreateWindowPlatform(o);
    std::string error;
    ASSERT_TRUE(window->Init(&error)) << error;
  }
  void TearDown() override {
    // Runs after a skipped SetUp too; the pointer is empty then and reset does nothing. Otherwise
    // the window goes before the game it belongs to.
    window.reset();
    ChainScreenTest::TearDown();
  }

  // A real left click of the X pointer on the widget's centre.
  bool Click(const GameObject* go) {
    Vector2 p = tolvan::test::ScreenCentre(go);
    // The game counts y upwards from the bottom, X downwards from the top: in a window 1000 high,
    // y 200 becomes 800.
    const int x = static_cast<int>(p.x), y = Screen::height() - static_cast<int>(p.y);
    // The search waits until the window exists, and %1 is the first one it found. The title stands
    // in single quotes and is read as a pattern, so it must hold neither quotes nor pattern
    // characters.
    std::string cmd = "xdotool search --sync --name '" + title_ + "' mousemove --window %1 " + std::to_string(x) + " " +
                      std::to_string(y) + " click 1";
    return std::system(cmd.c_str()) == 0;
  }

  // Declaring this overload hides the base's others, which is why the using line below brings them
  // back for calls that pass a widget.
  void TapOn(const GameObject* go) override {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(Click(go));
    // The click's events arrive with the next frames.
    RunFrames(4);
  }
  using ChainScreenTest::TapOn;

  // A captured frame, four bytes to a pixel with the top row first. At drops the alpha.
  struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    // The colour at a game screen point (y up).
    std::array<int, 3> At(Vector2 p) const {
      // Clamped, so a point on the right or top edge of the screen still reads the last pixel.
      int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
      // Flips y: the game's row 0 is the last row of the picture, height - 1.
      int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
      const std::uint8_t* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      return {px[0], px[1], px[2]};
    }
  };
  Picture Capture() {
    Picture pic;
    // Capture sets the width and height through its arguments.
    pic.rgba = window->Capture(pic.width, pic.height);
    return pic;
  }
  // A point of a widget, (0, 0) its bottom-left and (1, 1) its top-right corner.
  static Vector2 PointOf(const GameObject* go, float fx, float fy) {
    // The widget must have a RectTransform; the cast is not checked.
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    auto c = rt->GetWorldCorners();
    // The factor of 0 leaves the first corner as it is; the next two lines then set x and y
    // between the opposite corners, and the depth stays that of the corner. This fits widgets that
    // are not rotated.
    Vector3 world = c[0] + (c[2] - c[0]) * 0.0f;
    world.x = c[0].x + (c[2].x - c[0].x) * fx;
    world.y = c[0].y + (c[2].y - c[0].y) * fy;
    return Canvas::Of(go)->WorldToScreenPoint(world);
  }

  std::unique_ptr<WindowPlatform> window;
  std::string title_;
  // Static because the suite's set-up and tear-down have no test object to keep it in.
  static tolvan::test::XvfbServer* server_;
  static std::string skipReason_;
};
tolvan::test::XvfbServer* ChainWindowTest::server_ = nullptr;
std::string ChainWindowTest::skipReason_;

TEST_F(ChainWindowTest, ARealClickOnACreatureOpensTheListAndItsPictureShowsTheCards) {
  std::string address = NewPlayer();
  std::string error;
  ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
  auto mine = MyTolvans();
  // The new player has one creature already; the granted one makes two.
  ASSERT_TRUE(mine && mine->data && mine->data->size() == 2u);

  // A creature entry, as the balance screen's strip holds them.
  auto* entry = UIRoot::Instance()->LoadUI<NFT_TolvansPreviewItem>("UI/NFT_TolvansPreviewItem");
  ASSERT_NE(entry, nullptr);
  entry->SetData(mine->data->back());
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(5);
  // Makes sure that the list found later was opened by the click.
  ASSERT_EQ(UIRoot::Instance()->FindUI<NFT_TolvansList>(), nullptr);

  TapOn(entry);
  // The wait covers the list being opened, the next line its requests, and the frames after that
  // let it be drawn before the capture.
  ASSERT_TRUE(RunUntil([] { return UIRoot::Instance()->FindUI<NFT_TolvansList>() != nullptr; }));
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(5);
  NFT_TolvansList* list = UIRoot::Instance()->FindUI<NFT_TolvansList>();
  ASSERT_EQ(list->Items().size(), 2u);

  Picture pic = Capture();
  // PointOf gives screen points that At uses as pixels, so the picture must be as wide as the
  // screen.
  ASSERT_EQ(pic.width, Screen::width());
  const std::string shot = (dataDir / "NFT_TolvansList-window.png").string();
  EXPECT_TRUE(window->SaveScreenshot(shot, &error)) << error;
  for (NFT_TolvansItem* item : list->Items()) {
    GameObject* card = item->Tolvan->gameObject();
    // The card's white background below its numbers.
    auto bg = pic.At(PointOf(card, 0.6f, 0.04f));
    // The three channels must add up to more than 705 of 765, an average above 235, which is
    // nearly white.
    EXPECT_GT(bg[0] + bg[1] + bg[2], 3 * 235) << "card background at " << item->curIndex();
    // Its creature: many colours where the picture is.
    std::set<int> colours;
    GameObject* icon = item->Tolvan->Icon->gameObject();
    // Samples the middle of the picture in steps of 0.02, about thirty points each way, and leaves
    // out the borders.
    for (float fy = 0.2f; fy <= 0.8f; fy += 0.02f)
      for (float fx = 0.2f; fx <= 0.8f; fx += 0.02f) {
        auto c = pic.At(PointOf(icon, fx, fy));
        // Each channel is cut to 16 steps and packed into one number: (255, 128, 0) becomes 15, 8,
        // 0, or 0xF80. Slightly different shades count as one colour, so a plain area cannot reach
        // the thirteen that are needed.
        colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
      }
    EXPECT_GT(colours.size(), 12u) << "creature picture of entry " << item->curIndex();
  }
}

TEST_F(ChainWindowTest, ARealClickClaimsTheSignInDay) {
  NewPlayer();
  bool shown = false;
  // The wait below ends only when the answer is true; if the screen is not to be shown, it fails
  // there.
  NFT_SignIn::TryShow([&](bool s) { shown = s; });
  ASSERT_TRUE(RunUntil([&] { return shown; }));
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(5);
  NFT_SignIn* s = UIRoot::Instance()->FindUI<NFT_SignIn>();
  ASSERT_NE(s, nullptr);
  // This mark is kept and checked again after the claim, when it has to be switched off.
  Transform* claimable = s->SignInBtns[0]->transform()->Find("State/2");
  ASSERT_TRUE(claimable && claimable->gameObject()->activeSelf());

  TapOn(s->SignInBtns[0]->gameObject());
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(3);
  // One click must send one claim. The records are then asked from the back end, so the claim is
  // known to be stored and not merely drawn.
  EXPECT_EQ(BackendRequests("tasks:do"), 1);
  EXPECT_TRUE(s->SignInBtns[0]->transform()->Find("State/0")->gameObject()->activeSelf()) << "claimed just now";
  EXPECT_FALSE(claimable->gameObject()->activeSelf());
  auto records = Ask<TasksRecordsResult>(
      [](auto cb) { NFT::API::Tasks::Instance()->Tasks_Records("1", "0", "500", cb); });
  ASSERT_TRUE(records && records->data && records->data->list);
  EXPECT_EQ(records->data->list->size(), 1u);
}

// Writes docs/screens/<Class>.png for every chain screen of this layer:
//   TOLVAN_SCREENSHOTS_DIR=docs/screens build/dev/tests/chainui/tests_chainui --gtest_filter='*Screenshots*'
TEST_F(ChainWindowTest, Screenshots) {
  // Not null here, because SetUp skips this test when the variable is missing or empty.
  const char* dir = std::getenv("TOLVAN_SCREENSHOTS_DIR");
  std::filesystem::create_directories(dir);
  // The game's own start scene behind the chain screens, as a player sees
  // them: the game flow with its level, without the start-up gate's screens.
  Init::SetBootOnStart(false);
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  RunFrames(2);
  GameMain::Instance()->Init();
  // Turned back on once the scene has loaded and started without the start-up screens.
  Init::SetBootOnStart(true);
  RunSeconds(1);
  std::string address = NewPlayer();
  std::string error;
  // The creature and the credit come before the first screen opens, so the lists and balances have
  // something to show.
  ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
  ASSERT_TRUE(backendServer->Credit(address, "QVT", "500", &error)) << error;
  // Waits for open requests and then draws a few frames, so the picture shows the loaded state.
  // The name becomes the file name.
  auto shoot = [&](const std::string& name) {
    ASSERT_TRUE(RunUntilIdle());
    RunFrames(4);
    EXPECT_TRUE(window->SaveScreenshot(std::string(dir) + "/" + name + ".png", &error)) << error;
  };

  auto* list = nft_ui::ShowScreen<NFT_TolvansList>(NFT_TolvansList::kPath);
  shoot("NFT_TolvansList");
  TapAndSettle(list->Items().back()->DetailsBtn.get());
  shoot("NFT_TolvansDetails");
  auto* details = UIRoot::Instance()->FindUI<NFT_TolvansDetails>();
  TapAndSettle(details->UpBtns[0].get());
  shoot("NFT_QuestionMarkTips");
  // Each screen is closed before the next button is clicked, since a real click lands on whatever
  // lies on top.
  UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>()->Close();
  TapAndSettle(details->HealthBtns[0].get());
  shoot("NFT_Renew");
  UIRoot::Instance()->FindUI<NFT_Renew>()->Close();
  TapAndSettle(details->StaminaBtns[0].get());
  shoot("NFT_BuyStamina");
  UIRoot::Instance()->FindUI<NFT_BuyStamina>()->Close();
  details->Close();
  list->Close();
  RunFrames(2);

  auto* setting = nft_ui::ShowScreen<NFT_Setting>(NFT_Setting::kPath);
  shoot("NFT_Setting");
  TapAndSettle(setting->BackupBtn.get());
  shoot("NFT_BackupConfirm");
  TapAndSettle(UIRoot::Instance()->FindUI<NFT_BackupConfirm>()->ViewBtn.get());
  shoot("NFT_Backup");
  auto* backup = UIRoot::Instance()->FindUI<NFT_Backup>();
  TapOn(backup->CopyBtn.get());
  // Saved without shoot, a few frames after the tap: the copy tip fades within a second, and
  // waiting for requests first could use up that time.
  RunFrames(6);
  EXPECT_TRUE(window->SaveScreenshot(std::string(dir) + "/NFT_CopyTips.png", &error)) << error;
  backup->Close();
  // Outlasts the copy tip, so it is not in the next picture. The settings menu has stayed open
  // below, ready for the export button.
  RunSeconds(1.2);
  TapAndSettle(setting->ExportBtn.get());
  TapAndSettle(UIRoot::Instance()->FindUI<NFT_BackupConfirm>()->ViewBtn.get());
  shoot("NFT_ExportPrivateKey");
  UIRoot::Instance()->FindUI<NFT_ExportPrivateKey>()->Close();
  setting->Close();
  RunSeconds(1.2);

  nft_ui::ShowScreen<NFT_Community>(NFT_Community::kPath);
  shoot("NFT_Community");
  UIRoot::Instance()->FindUI<NFT_Community>()->Close();
  nft_ui::ShowScreen<NFT_GuideFlow>(NFT_GuideFlow::kPath);
  shoot("NFT_GuideFlow");
  UIRoot::Instance()->FindUI<NFT_GuideFlow>()->Close();
  nft_ui::ShowScreen<NFT_BuyTips>(NFT_BuyTips::kPath);
  shoot("NFT_BuyTips");
  UIRoot::Instance()->FindUI<NFT_BuyTips>()->Close();
  RunFrames(2);

  // The creature entry on its own (it lives in the balance screen's strip).
  auto mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data);
  auto* entry = UIRoot::Instance()->LoadUI<NFT_TolvansPreviewItem>("UI/NFT_TolvansPreviewItem");
  entry->SetData(mine->data->back());
  shoot("NFT_TolvansPreviewItem");
  entry->gameObject()->SetActive(false);
  Destroy(entry->gameObject());
  RunFrames(2);

  // The screens where money moves.
  ASSERT_TRUE(backendServer->Credit(address, "USDC", "2.5", &error)) << error;
  bool signInShown = false;
  // The callback writes to a local variable, so the wait for it must end before the variable goes
  // out of scope.
  NFT_SignIn::TryShow([&](bool shown) { signInShown = shown; });
  ASSERT_TRUE(RunUntil([&] { return signInShown; }));
  auto* signIn = UIRoot::Instance()->FindUI<NFT_SignIn>();
  shoot("NFT_SignIn");
  TapAndSettle(signIn->SignInBtns[0].get());
  shoot("NFT_SignIn-claimed");
  signIn->Close();
  RunFrames(2);

  auto* balance = nft_ui::ShowScreen<NFT_Blance>(NFT_Blance::kPath);
  shoot("NFT_Blance");
  TapOn(balance->WalletBtn.get());
  shoot("NFT_Blance-wallet");
  TapAndSettle(balance->TradeBtn.get());
  auto* trade = UIRoot::Instance()->FindUI<NFT_Trade>();
  // The amount is set directly instead of typed, since xdotool is used here for clicks only.
  trade->FormInput->SetText("500");
  shoot("NFT_Trade");
  trade->Close();
  TapAndSettle(balance->TransferBtn.get());
  auto* transfer = UIRoot::Instance()->FindUI<NFT_Transfer>();
  transfer->AmountInput->SetText("0.5");
  shoot("NFT_Transfer");
  TapAndSettle(transfer->TranferBtn.get());
  shoot("NFT_TransferConfirm");
  // Closed instead of accepted: the confirmation is there for its picture, and the test does not
  // press on to send the transfer.
  UIRoot::Instance()->FindUI<NFT_TransferConfirm>()->Close();
  transfer->Close();
  TapAndSettle(balance->ReceiveBtn.get());
  shoot("NFT_Receive");
  UIRoot::Instance()->FindUI<NFT_Receive>()->Close();
  balance->Close();
  RunFrames(2);

  int carryOn = 0;
  NFTServer::Instance()->GameResult([&] { ++carryOn; });
  ASSERT_TRUE(RunUntilIdle());
  RunSeconds(1.2);
  shoot("NFT_Result");
  UIRoot::Instance()->FindUI<NFT_Result>()->OnSkipBtn();
  // Leaving the result screen must call the callback passed to GameResult, and just once. The skip
  // handler is called directly here, without a click.
  EXPECT_EQ(carryOn, 1);
}

}  // namespace
