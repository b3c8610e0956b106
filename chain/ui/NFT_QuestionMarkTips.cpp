/*
 * Shows a title and a text in one shared message box, which callers reach through the static
 * ShowTips overloads. Each overload gets the box by its path, and Fill then overwrites what the
 * previous caller set. The box's own buttons close it or open the link from NFTConfig.
 */
#include "chain/ui/NFT_QuestionMarkTips.h"

#include "chain/api/NFTConfig.h"
#include "chain/api/NFTTips.h"
#include "chain/ui/NFTScreens.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"

TOLVAN_REGISTER_COMPONENT(NFT_QuestionMarkTips)

void NFT_QuestionMarkTips::Awake() {
  nft_ui::OnClick(CloseBtn, [this] { Close(); });
  nft_ui::OnClick(FuncBtn, [this] { OnFuncBtn(); });
}

void NFT_QuestionMarkTips::Show() { gameObject()->SetActive(true); }
void NFT_QuestionMarkTips::Hide() { gameObject()->SetActive(false); }
void NFT_QuestionMarkTips::Close() { engine::Destroy(gameObject()); }

void NFT_QuestionMarkTips::OnFuncBtn() { engine::SystemServices::OpenURL(NFTConfig::Instance()->discord); }

void NFT_QuestionMarkTips::Fill(const std::string& titel, const std::string& context, bool isBtn) {
  nft_ui::SetLabel(TitelText, titel);
  nft_ui::SetLabel(ContextText, context);
  // Set both ways, so a box reused after a tip with a button loses it when isBtn is false.
  nft_ui::SetShown(FuncBtn, isBtn);
}

NFT_QuestionMarkTips* NFT_QuestionMarkTips::ShowTips(const std::string& titel, const std::string& context,
                                                     bool isBtn) {
  NFT_QuestionMarkTips* tips = nft_ui::FindOrLoad<NFT_QuestionMarkTips>(kPath);
  if (tips) tips->Fill(titel, context, isBtn);
  return tips;
}

NFT_QuestionMarkTips* NFT_QuestionMarkTips::ShowTips(std::int32_t id, bool isBtn) {
  NFT_QuestionMarkTips* tips = nft_ui::FindOrLoad<NFT_QuestionMarkTips>(kPath);
  // Without a box there is nothing to fill, so the tips table is not consulted.
  if (!tips) return nullptr;
  const Tips* entry = NFTTips::Instance()->Find(id);
  tips->Fill(entry ? entry->titel : std::string(), entry ? entry->context : std::string(), isBtn);
  return tips;
}
