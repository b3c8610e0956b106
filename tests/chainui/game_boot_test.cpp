// The start scene's own boot in front of the development back end: a new
// player's game waits on the onboarding screens until a wallet is made, and
// a stored wallet logs in at the next start straight into the main screen
// with the chain hub.

#include <gtest/gtest.h>

#include "chain/ui/NFT_Gift.h"
#include "chain/ui/NFT_Main.h"
#include "chain/ui/NFT_OpenScreen.h"
#include "chain/ui/NFT_WalletCreate.h"
#include "chain/ui/NFT_WalletLogin.h"
#include "chain/ui/NFT_WalletRegister.h"
#include "engine/object/SceneManager.h"
#include "engine/time/Time.h"
#include "game/GameLevelMgr.h"
#include "game/GameMain.h"
#include "game/Init.h"
#include "tests/chainui/ChainUiTestSupport.h"
#include "ui/MainUI.h"

using namespace engine;

namespace {

class GameBootTest : public tolvan::test::ChainScreenTest {
 protected:
  template <class T>
  static T* Screen() {
    return UIRoot::Instance()->FindUI<T>();
  }
  static bool GameStarted() { return GameMain::Existing() && GameMain::Existing()->initialised(); }
  // Taps the widget at the path below the screen and waits for its answers.
  void TapPath(const Component* screen, const std::string& path) {
    ASSERT_NE(screen, nullptr) << path;
    RunFrames(1);
    Transform* t = screen->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    TapOn(t->gameObject());
    ASSERT_TRUE(RunUntilIdle());
  }
};

TEST_F(GameBootTest, ANewPlayersGameWaitsForTheWalletAndStartsWhenItIsMade) {
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  ASSERT_TRUE(RunUntil([] { return Screen<NFT_WalletCreate>() != nullptr; }));
  EXPECT_GE(Time::time(), 1.0f + 4.0f - 0.05f) << "the boot's second and the opening's 4 s come first";
  EXPECT_EQ(Screen<NFT_OpenScreen>(), nullptr);
  RunSeconds(2);
  EXPECT_FALSE(GameStarted()) << "the game waits for the player on the onboarding screens";

  TapPath(Screen<NFT_WalletCreate>(), "Panel/RegisterBtn");
  ASSERT_NE(Screen<NFT_WalletRegister>(), nullptr);
  EXPECT_FALSE(GameStarted());
  TapPath(Screen<NFT_WalletRegister>(), "Panel/CompleteBtn");
  ASSERT_TRUE(RunUntil(GameStarted));
  RunFrames(2);
  EXPECT_EQ(GameLevelMgr::Existing()->levelTable()->ID, 1);
  ASSERT_NE(NFTServer::Instance()->LoginData(), nullptr);
  // The gift greets the new player above the main screen, whose hub shows.
  NFT_Gift* gift = Screen<NFT_Gift>();
  ASSERT_NE(gift, nullptr);
  EXPECT_TRUE(gift->gameObject()->activeInHierarchy());
  MainUI* main = GameMain::Existing()->mainUI();
  ASSERT_NE(main, nullptr);
  EXPECT_GT(gift->transform()->GetSiblingIndex(), main->transform()->GetSiblingIndex());
  ASSERT_NE(main->nftMain(), nullptr);
  EXPECT_TRUE(main->nftMain()->activeSelf());
  EXPECT_FALSE(Screen<NFT_WalletCreate>() || Screen<NFT_WalletRegister>() || Screen<NFT_WalletLogin>());
}

TEST_F(GameBootTest, AStoredWalletLogsInAtTheNextStartIntoTheMainScreenWithTheHub) {
  const std::string address = NewPlayer();
  ASSERT_FALSE(address.empty());
  NFTServer::Instance()->SetLoginData(nullptr);  // a new start: only the stored record is left
  ASSERT_TRUE(SceneManager::LoadScene("Init"));
  ASSERT_TRUE(RunUntil(GameStarted));
  RunFrames(2);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(Screen<NFT_WalletCreate>() || Screen<NFT_WalletLogin>()) << "no onboarding for a stored wallet";
  ASSERT_NE(NFTServer::Instance()->LoginData(), nullptr);
  EXPECT_EQ(NFTServer::Instance()->LoginData()->walletAddress, address);
  MainUI* main = GameMain::Existing()->mainUI();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(main->nftMain(), nullptr);
  EXPECT_TRUE(main->nftMain()->activeSelf());
  // The hub lives inside the main screen and is found under the screen root.
  ASSERT_NE(Screen<NFT_Main>(), nullptr);
  EXPECT_EQ(Screen<NFT_Main>()->gameObject(), main->nftMain());
  EXPECT_EQ(NFT_Main::Instance(), Screen<NFT_Main>());
}

}  // namespace
