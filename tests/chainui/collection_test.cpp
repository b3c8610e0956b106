// The creature collection against the development back end: the pictures
// downloaded from its image host, the preview entry, the list with its use
// buttons, and the details screen.

#include <gtest/gtest.h>

#include "chain/api/NFTConfig.h"
#include "chain/ui/NFTScreens.h"
#include "chain/ui/NFT_BuyStamina.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_Renew.h"
#include "chain/ui/NFT_TolvansCard.h"
#include "chain/ui/NFT_TolvansDetails.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "chain/ui/NFT_TolvansList.h"
#include "chain/ui/NFT_TolvansPreviewItem.h"
#include "engine/assets/Resources.h"
#include "engine/system/SystemServices.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

class CollectionTest : public tolvan::test::ChainScreenTest {};

TEST_F(CollectionTest, ACardWithoutAnAvatarCodeShowsTheDownloadedPicture) {
  NewPlayer();
  auto mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data && !mine->data->empty());
  NFTSData creature = mine->data->front();
  GameObject* screen = Instantiate(Resources::LoadPrefab("UI/NFT_Renew"), UIRoot::Instance()->transform());
  NFT_TolvansCard* card = screen->GetComponentInChildren<NFT_TolvansCard>(true);
  ASSERT_NE(card, nullptr);
  RunFrames(1);

  for (const char* avatar : {"", "0102", "zz02030405060700010203040506"}) {
    SCOPED_TRACE(avatar);
    creature.avatar = avatar;
    card->SetData(creature);
    NFT_TolvansImage* icon = card->Icon.get();
    for (const auto& layer : icon->Images) EXPECT_FALSE(layer->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(NFT_TolvansImage::sysResUrl()) << "the image host is asked for and kept";
    Image* first = icon->Images[0].get();
    EXPECT_TRUE(first->gameObject()->activeSelf());
    ASSERT_TRUE(first->sprite && first->sprite->texture);
    EXPECT_GT(first->sprite->texture->width(), 0);
    for (std::size_t i = 1; i < icon->Images.size(); ++i) EXPECT_FALSE(icon->Images[i]->gameObject()->activeSelf());
  }
}

TEST_F(CollectionTest, APreviewEntryShowsItsCreatureAndOpensTheList) {
  NewPlayer();
  auto mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data && !mine->data->empty());
  auto* item = UIRoot::Instance()->LoadUI<NFT_TolvansPreviewItem>("UI/NFT_TolvansPreviewItem");
  ASSERT_NE(item, nullptr);
  item->Icon->sprite.reset();
  item->SetData(mine->data->front());
  EXPECT_EQ(item->NameText->text(), mine->data->front().name.value_or(""));
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_TRUE(item->Icon->sprite) << "the downloaded picture";
  EXPECT_TRUE(item->Icon->gameObject()->activeSelf());

  TapAndSettle(item);
  NFT_TolvansList* list = UIRoot::Instance()->FindUI<NFT_TolvansList>();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->gameObject()->activeSelf());
  EXPECT_EQ(list->Items().size(), mine->data->size());
}

}  // namespace

namespace {

class CollectionFlowTest : public tolvan::test::ChainScreenTest {
 protected:
  // A player with the free creature (in use) and a granted advanced one.
  void SetUp() override {
    ChainScreenTest::SetUp();
    if (HasFatalFailure()) return;
    address = NewPlayer();
    std::string error;
    ASSERT_TRUE(backendServer->GrantCreature(address, &error)) << error;
    auto mine = MyTolvans();
    ASSERT_TRUE(mine && mine->data && mine->data->size() == 2u);
    creatures = *mine->data;
    inUse = UsingTolvan();
    ASSERT_FALSE(inUse.empty());
    for (const auto& c : creatures)
      if (c.type != 0) advanced = c.ID();
    ASSERT_FALSE(advanced.empty());
    ASSERT_NE(advanced, inUse) << "the free creature is in use at first";
  }

  NFT_TolvansList* OpenList() {
    NFT_TolvansList* list = nft_ui::ShowScreen<NFT_TolvansList>(NFT_TolvansList::kPath);
    EXPECT_NE(list, nullptr);
    EXPECT_TRUE(RunUntilIdle());
    return list;
  }
  static NFT_TolvansItem* ItemFor(NFT_TolvansList* list, const std::string& id) {
    for (NFT_TolvansItem* item : list->Items())
      if (item->data() && item->data()->ID() == id) return item;
    return nullptr;
  }

  std::string address, inUse, advanced;
  std::vector<NFTSData> creatures;
};

TEST_F(CollectionFlowTest, TheListShowsBothCreaturesAndUseMovesTheCreatureInUse) {
  int hubRefreshes = 0;
  NFT_TolvansItem::RefreshHubEnergy() = [&] { ++hubRefreshes; };
  NFT_TolvansList* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Items().size(), 2u);
  for (std::size_t i = 0; i < creatures.size(); ++i)
    EXPECT_EQ(list->Items()[i]->data()->ID(), creatures[i].ID()) << "in the back end's order";
  EXPECT_FALSE(ItemFor(list, inUse)->UseBtn->gameObject()->activeSelf()) << "no use button on the one in use";
  NFT_TolvansItem* adv = ItemFor(list, advanced);
  ASSERT_TRUE(adv->UseBtn->gameObject()->activeSelf());
  EXPECT_TRUE(adv->Tolvan->AdvTag->activeSelf());
  EXPECT_TRUE(adv->Tolvan->Icon->gameObject()->activeSelf()) << "the card shows its composed picture";
  EXPECT_TRUE(adv->Tolvan->Icon->avatar());

  // Use, tapped twice: the button is locked until the answer, one request goes out.
  const int before = BackendRequests("game:setUsingTolvan");
  Ref<NFT_TolvansItem> first(adv);
  Vector2 p = tolvan::test::ScreenCentre(adv->UseBtn->gameObject());
  gate->Hold();
  Tap(p.x, p.y);
  RunFrames(3);
  EXPECT_TRUE(adv->locked());
  EXPECT_FALSE(adv->UseBtn->IsInteractable()) << "visibly locked";
  Tap(p.x, p.y);
  RunFrames(3);
  gate->Release();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(BackendRequests("game:setUsingTolvan") - before, 1);
  EXPECT_EQ(UsingTolvan(), advanced) << "the back end has the advanced creature in use";
  EXPECT_EQ(hubRefreshes, 1);

  // The list was rebuilt from the same records and the use button moved.
  EXPECT_FALSE(first) << "the old entries are gone";
  ASSERT_EQ(list->Items().size(), 2u);
  EXPECT_FALSE(ItemFor(list, advanced)->UseBtn->gameObject()->activeSelf());
  EXPECT_TRUE(ItemFor(list, inUse)->UseBtn->gameObject()->activeSelf());

  // Reading the list again asks the back end and agrees.
  list->Show();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_FALSE(ItemFor(list, advanced)->UseBtn->gameObject()->activeSelf());
  NFT_TolvansItem::RefreshHubEnergy() = nullptr;
}

TEST_F(CollectionFlowTest, DetailsShowTheRecordsNumbersAndStepThroughTheList) {
  NFT_TolvansList* list = OpenList();
  ASSERT_NE(list, nullptr);
  NFT_TolvansItem* free = ItemFor(list, inUse);
  ASSERT_NE(free, nullptr);
  TapAndSettle(free->DetailsBtn.get());
  NFT_TolvansDetails* details = UIRoot::Instance()->FindUI<NFT_TolvansDetails>();
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(details->gameObject()->activeInHierarchy());

  auto expectShows = [&](const NFTSData& r) {
    SCOPED_TRACE(r.ID());
    auto props = r.TolvansProperties();
    ASSERT_TRUE(props && props->efficiency && props->efficiency->size() >= 2u);
    EXPECT_EQ(details->TokenTexts[0]->text(), r.IDName());
    EXPECT_EQ(details->LevelTexts[0]->text(), "LV." + std::to_string(r.level));
    EXPECT_EQ(details->EfficiencyTexts[0]->text(),
              std::to_string((*props->efficiency)[0]) + "~" + std::to_string((*props->efficiency)[1]));
    EXPECT_EQ(details->HealthText[0]->text(), std::to_string(props->health));
    EXPECT_EQ(details->StaminaTexts[0]->text(), std::to_string(props->stamina));
    EXPECT_EQ(details->AdvTag->activeSelf(), r.type != 0);
    EXPECT_EQ(details->UseBtn->gameObject()->activeSelf(), r.ID() != details->usedid());
    // Just made: health is full (one point a day from its start).
    EXPECT_GT(details->HealthBars[0]->fillAmount(), 0.99f);
  };
  expectShows(creatures[static_cast<size_t>(free->curIndex())]);
  // The stamina of the creature in use is full.
  EXPECT_FLOAT_EQ(details->StaminaBars[0]->fillAmount(), 1.0f);

  // Left at the first keeps it; right steps on and stops at the last.
  const int last = static_cast<int>(creatures.size()) - 1;
  for (int k = 0; k < 3; ++k) TapAndSettle(details->LeftBtn.get());
  EXPECT_EQ(details->curIndex(), 0);
  for (int k = 0; k < 3; ++k) TapAndSettle(details->RightBtn.get());
  EXPECT_EQ(details->curIndex(), last);
  expectShows(creatures[static_cast<size_t>(last)]);
}

TEST_F(CollectionFlowTest, TheDetailsButtonsUseGainMoreLevelUpAndOpenThePotions) {
  NFT_TolvansList* list = OpenList();
  ASSERT_NE(list, nullptr);
  NFT_TolvansItem* adv = ItemFor(list, advanced);
  TapAndSettle(adv->DetailsBtn.get());
  NFT_TolvansDetails* details = UIRoot::Instance()->FindUI<NFT_TolvansDetails>();
  ASSERT_NE(details, nullptr);
  ASSERT_EQ(details->current()->ID(), advanced);

  // Gain more on the advanced kind opens the community link.
  TapAndSettle(details->GainMoreBtn.get());
  ASSERT_FALSE(SystemServices::events().empty());
  EXPECT_EQ(SystemServices::events().back().text, NFTConfig::Instance()->discord);

  // Level up is not there yet.
  TapAndSettle(details->UpBtns[0].get());
  auto* tips = UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>();
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->TitelText->text(), "TIPS");
  EXPECT_EQ(tips->ContextText->text(), "coming soon...");
  EXPECT_FALSE(tips->FuncBtn->gameObject()->activeSelf());
  TapAndSettle(tips->CloseBtn.get());

  // Use from the details: the back end agrees, the button goes, the list follows.
  TapAndSettle(details->UseBtn.get());
  EXPECT_EQ(UsingTolvan(), advanced);
  EXPECT_EQ(details->usedid(), advanced);
  EXPECT_FALSE(details->UseBtn->gameObject()->activeSelf());
  EXPECT_FALSE(ItemFor(list, advanced)->UseBtn->gameObject()->activeSelf());

  // The free kind's gain-more button does nothing.
  details->SetDatas(0, list->datas(), advanced);
  for (int i = 0; i < static_cast<int>(creatures.size()); ++i)
    if (creatures[static_cast<size_t>(i)].type == 0) details->SetDatas(i, list->datas(), advanced);
  details->RefreshInfo();
  ASSERT_TRUE(RunUntilIdle());
  SystemServices::ClearEvents();
  TapAndSettle(details->GainMoreBtn.get());
  EXPECT_TRUE(SystemServices::events().empty());

  // Health and stamina buttons open the potion screens above the details.
  TapAndSettle(details->HealthBtns[0].get());
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_Renew>(), nullptr);
  UIRoot::Instance()->FindUI<NFT_Renew>()->Close();
  RunFrames(1);
  TapAndSettle(details->StaminaBtns[0].get());
  EXPECT_NE(UIRoot::Instance()->FindUI<NFT_BuyStamina>(), nullptr);
}

}  // namespace

namespace {

TEST_F(CollectionTest, WithoutALoginTheListStaysEmptyAndSaysSo) {
  NFT_TolvansList* list = nft_ui::ShowScreen<NFT_TolvansList>(NFT_TolvansList::kPath);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->StateText->text(), "Loading\xE2\x80\xA6");
  ASSERT_TRUE(RunUntilIdle());
  RunFrames(2);
  EXPECT_TRUE(list->Items().empty());
  EXPECT_FALSE(list->datas());
  EXPECT_EQ(list->StateText->text(), "The list could not be loaded");
  list->RefreshInfo("1");  // nothing to rebuild from
  EXPECT_TRUE(list->Items().empty());
}

}  // namespace
