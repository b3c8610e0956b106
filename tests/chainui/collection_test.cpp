// The creature collection against the development back end: the pictures
// downloaded from its image host, the preview entry, the list with its use
// buttons, and the details screen.

#include <gtest/gtest.h>

#include "chain/ui/NFT_TolvansCard.h"
#include "chain/ui/NFT_TolvansDetails.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "chain/ui/NFT_TolvansList.h"
#include "chain/ui/NFT_TolvansPreviewItem.h"
#include "engine/assets/Resources.h"
#include "tests/chainui/ChainUiTestSupport.h"

using namespace engine;

namespace {

// Feeds creature records to screen objects built from their prefabs and checks which pictures
// become visible. Each test makes a new player, asks for that player's creatures with MyTolvans
// and passes the first record to SetData, which starts the picture download. RunUntilIdle lets the
// download finish, so checks before it see the waiting state and checks after it see the picture.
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

  // An empty code, a short one and a longer one starting with letters must all lead to the
  // download.
  for (const char* avatar : {"", "0102", "zz02030405060700010203040506"}) {
    SCOPED_TRACE(avatar);
    creature.avatar = avatar;
    card->SetData(creature);
    NFT_TolvansImage* icon = card->Icon.get();
    // The card is reused, so from the second pass on the first layer is still visible from the
    // pass before. SetData has to hide it at once, or the old picture would show during the
    // download.
    for (const auto& layer : icon->Images) EXPECT_FALSE(layer->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(NFT_TolvansImage::sysResUrl()) << "the image host is asked for and kept";
    Image* first = icon->Images[0].get();
    EXPECT_TRUE(first->gameObject()->activeSelf());
    ASSERT_TRUE(first->sprite && first->sprite->texture);
    EXPECT_GT(first->sprite->texture->width(), 0);
    // A downloaded picture is one whole image and needs only the first layer.
    for (std::size_t i = 1; i < icon->Images.size(); ++i) EXPECT_FALSE(icon->Images[i]->gameObject()->activeSelf());
  }
}

TEST_F(CollectionTest, APreviewEntryShowsItsCreatureAndOpensTheList) {
  NewPlayer();
  auto mine = MyTolvans();
  ASSERT_TRUE(mine && mine->data && !mine->data->empty());
  auto* item = UIRoot::Instance()->LoadUI<NFT_TolvansPreviewItem>("UI/NFT_TolvansPreviewItem");
  ASSERT_NE(item, nullptr);
  // With the prefab's own sprite removed, a sprite found later can only come from the download.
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
