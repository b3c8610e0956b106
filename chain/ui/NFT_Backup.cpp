/*
 * Reads the recovery words from the server object's wallet data each time they are shown or
 * copied, so the screen holds no copy apart from its labels.
 */
#include "chain/ui/NFT_Backup.h"

#include "chain/api/NFTServer.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_CopyTips.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

TOLVAN_REGISTER_COMPONENT(NFT_Backup)

std::vector<std::string> NFT_Backup::SplitWords(const std::string& words) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Runs once more after the last space, so "a b " gives "a", "b" and an empty word, and an empty
  // text gives one empty word.
  for (;;) {
    std::size_t space = words.find(' ', start);
    out.push_back(words.substr(start, space == std::string::npos ? std::string::npos : space - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return out;
}

void NFT_Backup::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(CopyBtn, [this] { OnCopyBtn(); });
}

void NFT_Backup::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  // Blanked before the wallet is checked, so neither an early return nor a shorter word list
  // leaves earlier words in the labels.
  for (const auto& label : Texts) nft_ui::SetLabel(label, "");
  auto wallet = NFTServer::Instance()->WalletData();
  if (!wallet || !wallet->data || !wallet->data->words) return;
  std::vector<std::string> words = SplitWords(*wallet->data->words);
  for (std::size_t k = 0; k < words.size() && k < Texts.size(); ++k) nft_ui::SetLabel(Texts[k], words[k]);
}
void NFT_Backup::Hide() { gameObject()->SetActive(false); }
void NFT_Backup::Close() { engine::Destroy(gameObject()); }

void NFT_Backup::OnCopyBtn() {
  auto wallet = NFTServer::Instance()->WalletData();
  if (!wallet || !wallet->data || !wallet->data->words) return;
  engine::SystemServices::SetClipboardText(*wallet->data->words);
  NFT_CopyTips::ShowAt(CopyBtn.get());
}
