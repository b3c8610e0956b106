/*
 * Builds the list of links from the guide table by cloning a template button for each entry. Show
 * does all the work; a missing template or root leaves the screen open without links.
 */
#include "chain/ui/NFT_GuideFlow.h"

#include "chain/api/GuideFlowConfig.h"
#include "chain/ui/NFTScreens.h"
#include "engine/assets/Resources.h"
#include "engine/object/ComponentRegistry.h"
#include "engine/system/SystemServices.h"
#include "engine/ui/Image.h"

TOLVAN_REGISTER_COMPONENT(NFT_GuideFlow)

void NFT_GuideFlow::Awake() { nft_ui::OnClick(CloseBtn, [this] { Close(); }); }

void NFT_GuideFlow::Show() {
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  engine::Button* templ = ButtonTemplate.get();
  engine::GameObject* root = ButtonsRoot.get();
  if (!templ || !root) return;
  for (const GFData& entry : GuideFlowConfig::Instance()->GameList) {
    engine::GameObject* copy = engine::Instantiate(templ->gameObject(), root->transform());
    if (!copy) continue;
    // The template is inactive, and so its copy has to be switched on.
    copy->SetActive(true);
    engine::Transform* iconAt = copy->transform()->Find("Icon");
    // A template with an "Icon" child shows the picture there; one without it uses the image on
    // the button itself.
    engine::Image* image = iconAt ? iconAt->gameObject()->GetComponent<engine::Image>()
                                  : copy->GetComponent<engine::Image>();
    if (image) image->sprite = engine::Resources::Load<engine::Sprite>("GUIDEFLOWConfig/" + entry.icon);
    if (engine::Transform* label = copy->transform()->Find("Name"))
      if (auto* text = label->gameObject()->GetComponent<engine::Text>()) text->SetText(entry.name);
    // The listener captures its own copy of the address, so it does not depend on the table entry
    // after the loop.
    std::string url = entry.url;
    if (auto* button = copy->GetComponent<engine::Button>())
      button->onClick.AddListener([url] { engine::SystemServices::OpenURL(url); });
  }
}
void NFT_GuideFlow::Hide() { gameObject()->SetActive(false); }
void NFT_GuideFlow::Close() { engine::Destroy(gameObject()); }
