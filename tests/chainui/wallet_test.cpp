// The wallet-security screens against the development back end: the
// warning before the words and the key, the twelve stored words and their
// copy, the exported key and its copy, and that neither reaches the log,
// the analytics events or the stored settings. The guide list too.

#include <gtest/gtest.h>

#include <regex>

#include "chain/api/GuideFlowConfig.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_Backup.h"
#include "chain/ui/NFT_BackupConfirm.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_ExportPrivateKey.h"
#include "chain/ui/NFT_GuideFlow.h"
#include "chain/ui/NFT_Setting.h"
#include "engine/storage/Prefs.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

// Opens the wallet screens by taps and compares their labels and the clipboard with the stored
// words or the fetched key. The two tests that show a secret start with NewPlayer and the settings
// menu, and ThroughTheWarning takes them from a menu button past the warning. They then close the
// screen, let time run, save Prefs and search GameFiles for the secret. The other two tests put
// wallet records in place themselves or read the configured guide list.
class WalletScreenTest : public tolvan::test::ChainScreenTest {
 protected:
  // Opens the settings menu, taps one of its buttons, checks the warning
  // comes first and goes on from it.
  void ThroughTheWarning(const Ref<Button>& menuButton, NFT_BackupConfirm::Next next) {
    TapAndSettle(menuButton.get());
    auto* warning = UIRoot::Instance()->FindUI<NFT_BackupConfirm>();
    // A failed ASSERT here returns from this helper alone, so callers must check the next screen
    // for null themselves.
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->next(), next);
    EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_Backup>(), nullptr) << "nothing shown before the warning";
    EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_ExportPrivateKey>(), nullptr);
    TapOn(warning->ViewBtn.get());
    EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_BackupConfirm>(), nullptr) << "the warning closes";
  }
  static std::string Labels(const NFT_Backup* backup) {
    std::string all;
    // Joins with single spaces, so the result equals the stored words only if the labels hold them
    // in order, one word each.
    for (const auto& t : backup->Texts) all += (all.empty() ? "" : " ") + t->text();
    return all;
  }
  // Whether the secret, or any three of its words in a row, is in the text.
  static bool Leaks(const std::string& text, const std::string& secret) {
    // An empty secret is found in any text, so a missing one makes the caller's EXPECT_FALSE fail
    // instead of passing unnoticed.
    if (text.find(secret) != std::string::npos) return true;
    auto words = NFT_Backup::SplitWords(secret);
    // Written as i + 2 < size because the index is unsigned: with fewer than three words the loop
    // does not run, and twelve words give ten runs of three.
    for (std::size_t i = 0; i + 2 < words.size(); ++i)
      if (text.find(words[i] + " " + words[i + 1] + " " + words[i + 2]) != std::string::npos) return true;
    return false;
  }
};

TEST_F(WalletScreenTest, TheBackupShowsTheTwelveStoredWordsAfterTheWarningAndCopiesThem) {
  NewPlayer();
  const std::string words = StoredWords();
  ASSERT_EQ(NFT_Backup::SplitWords(words).size(), 12u);
  NFT_Setting* setting = nft_ui::ShowScreen<NFT_Setting>(NFT_Setting::kPath);
  ASSERT_NE(setting, nullptr);
  RunFrames(1);
  ThroughTheWarning(setting->BackupBtn, NFT_BackupConfirm::Next::Backup);
  auto* backup = UIRoot::Instance()->FindUI<NFT_Backup>();
  ASSERT_NE(backup, nullptr);
  ASSERT_EQ(backup->Texts.size(), 12u);
  EXPECT_EQ(Labels(backup), words);
  EXPECT_TRUE(UIRoot::Instance()->FindUI<NFT_Setting>()) << "the menu stays open below";

  TapOn(backup->CopyBtn.get());
  EXPECT_EQ(SystemServices::GetClipboardText(), words);
  auto* tip = UIRoot::Instance()->FindUI<NFT_CopyTips>();
  ASSERT_NE(tip, nullptr);
  // Only x and y are compared; the tip may lie at another depth than the button.
  Vector3 at = tip->transform()->position(), button = backup->CopyBtn->transform()->position();
  EXPECT_NEAR(at.x, button.x, 1e-3);
  EXPECT_NEAR(at.y, button.y, 1e-3);

  backup->Close();
  // Longer than the copy tip's fade of about a second. Saving Prefs before the search means a
  // secret kept in the settings would be in the files by then.
  RunSeconds(1.5);
  Prefs::Save();
  EXPECT_FALSE(Leaks(GameFiles(), words));
}

TEST_F(WalletScreenTest, TheExportedKeyIsSixtyFourHexDigitsAndCopiesOnlyOnceItIsThere) {
  NewPlayer();
  NFT_Setting* setting = nft_ui::ShowScreen<NFT_Setting>(NFT_Setting::kPath);
  ASSERT_NE(setting, nullptr);
  RunFrames(1);
  // The gate has to be held before the warning is passed, because the tap on ViewBtn opens the
  // screen that fetches the key.
  gate->Hold();
  ThroughTheWarning(setting->ExportBtn, NFT_BackupConfirm::Next::ExportKey);
  auto* screen = UIRoot::Instance()->FindUI<NFT_ExportPrivateKey>();
  ASSERT_NE(screen, nullptr);
  // Before the key has arrived, copy does nothing.
  EXPECT_EQ(screen->KeyText->text(), "");
  // Called directly as well as tapped: the handler itself has to refuse an empty key, whatever
  // state the button is in.
  screen->OnCopyBtn();
  TapOn(screen->CopyBtn.get());
  EXPECT_EQ(SystemServices::GetClipboardText(), "");
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_CopyTips>(), nullptr);
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());

  const std::string key = screen->KeyText->text();
  // regex_match must cover the whole text, so a prefix or a 63-digit key fails. The message gives
  // the length and keeps the key out of the test output.
  EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-fA-F]{64}"))) << key.size() << " characters";
  TapOn(screen->CopyBtn.get());
  EXPECT_EQ(SystemServices::GetClipboardText(), key);
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_CopyTips>(), nullptr);

  // Fetched again at each showing, kept nowhere.
  screen->Close();
  RunSeconds(1.5);
  Prefs::Save();
  // One reading of the files serves both searches. The words are looked for too, although this
  // test does not open the backup screen.
  const std::string files = GameFiles();
  EXPECT_EQ(files.find(key), std::string::npos);
  EXPECT_FALSE(Leaks(files, StoredWords()));
}

TEST_F(WalletScreenTest, WordsGoOnePerLabelCountingEmptyWordsAndDroppingExtras) {
  struct Case {
    const char* what;
    std::optional<std::string> words;
    std::vector<std::string> labels;  // the first labels; the rest are empty
  };
  const std::vector<std::string> none;
  // In the two-space row the split gives thirteen words, the third empty: c3 moves to the fourth
  // label, k11 takes the twelfth and l12 has no label left.
  const Case cases[] = {
      {"no wallet record", std::nullopt, none},
      {"twelve words", "a1 b2 c3 d4 e5 f6 g7 h8 i9 j10 k11 l12",
       {"a1", "b2", "c3", "d4", "e5", "f6", "g7", "h8", "i9", "j10", "k11", "l12"}},
      {"two spaces give an empty word; the last is dropped", "a1 b2  c3 d4 e5 f6 g7 h8 i9 j10 k11 l12",
       {"a1", "b2", "", "c3", "d4", "e5", "f6", "g7", "h8", "i9", "j10", "k11"}},
      {"fewer words", "a1 b2", {"a1", "b2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<WalletRegisterResult> record;
    if (c.words) {
      record = std::make_shared<WalletRegisterResult>();
      record->data = WalletRegisterResultData{};
      record->data->words = *c.words;
    }
    // Must come before ShowScreen, since the labels are compared right after it. A null record
    // stands for a player without a wallet.
    NFTServer::Instance()->SetWalletData(record);
    auto* backup = nft_ui::ShowScreen<NFT_Backup>(NFT_Backup::kPath);
    ASSERT_NE(backup, nullptr);
    for (std::size_t k = 0; k < backup->Texts.size(); ++k)
      EXPECT_EQ(backup->Texts[k]->text(), k < c.labels.size() ? c.labels[k] : "") << "label " << k;
    // Empties the clipboard, so text copied in the previous case cannot pass for this one.
    SystemServices::Reset();
    backup->OnCopyBtn();
    // The copy is the stored text unchanged, not the labels joined: the double space and the
    // dropped l12 are still in it.
    EXPECT_EQ(SystemServices::GetClipboardText(), c.words.value_or(""));
    backup->Close();
    // Lets the copy tip fade and close before the next case.
    RunSeconds(1.2);
  }
}

TEST_F(WalletScreenTest, TheGuideListAddsOneButtonPerEntryAtEachShowing) {
  const auto& games = GuideFlowConfig::Instance()->GameList;
  ASSERT_EQ(games.size(), 3u);
  auto* guide = nft_ui::ShowScreen<NFT_GuideFlow>(NFT_GuideFlow::kPath);
  ASSERT_NE(guide, nullptr);
  // Reads the children anew at each call, so the count after the second Show includes the buttons
  // it added.
  auto buttons = [&] {
    std::vector<GameObject*> out;
    for (Transform* t : guide->ButtonsRoot->transform()->children()) out.push_back(t->gameObject());
    return out;
  };
  ASSERT_EQ(buttons().size(), games.size());
  for (std::size_t i = 0; i < games.size(); ++i) {
    auto* icon = buttons()[i]->transform()->Find("Icon")->gameObject()->GetComponent<Image>();
    ASSERT_TRUE(icon->sprite) << games[i].icon;
    // Button i must carry the icon of entry i, so the buttons follow the order of the list.
    EXPECT_EQ(icon->sprite->texture->source, "GUIDEFLOWConfig/" + games[i].icon);
  }
  RunFrames(1);
  TapOn(buttons()[1]);
  ASSERT_FALSE(SystemServices::events().empty());
  EXPECT_EQ(SystemServices::events().back().text, games[1].url);
  // Showing it again while open adds a second set.
  guide->Show();
  EXPECT_EQ(buttons().size(), 2 * games.size());
}

}  // namespace
