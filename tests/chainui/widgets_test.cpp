// The reusable chain widgets on their own: the creature picture (avatar
// codes, composed layers, the tuning step), the card's texts and tag, the
// health and stamina fills, the message box, the copy tip's fade and the
// community links.

#include <gtest/gtest.h>

#include <set>

#include <png.h>

#include "backend/Images.h"
#include "chain/api/NFTConfig.h"
#include "chain/ui/NFTTolvanText.h"
#include "chain/ui/NFT_Community.h"
#include "chain/ui/NFT_CopyTips.h"
#include "chain/ui/NFT_QuestionMarkTips.h"
#include "chain/ui/NFT_TolvansCard.h"
#include "chain/ui/NFT_TolvansDetails.h"
#include "chain/ui/NFT_TolvansImage.h"
#include "engine/system/SystemServices.h"
#include "engine/ui/Image.h"
#include "tests/chainui/ChainUiTestSupport.h"
#include "ui/UIRoot.h"

using namespace engine;

namespace {

// Loads single chain widgets, gives them codes, records or running time, and checks the sprites,
// texts, colours and opened links that result. LoadPicture borrows the creature picture of the
// details screen, and LayerPath reads back which sprite a layer got. Links are not followed: they
// are recorded as SystemServices events, which OpenedLinks filters. Those events and the NFTConfig
// singleton are shared between tests, so SetUp reloads the config and clears the services, and
// TearDown clears the services again before the world goes.
class ChainWidgetTest : public tolvan::test::WorldTest {
 protected:
  std::vector<std::filesystem::path> ExtraAssetDirs() override {
    return {tolvan::test::SourceDir() / "tests/chainui/assets"};
  }
  void SetUp() override {
    WorldTest::SetUp();
    NFTConfig::Instance()->Reload();
    SystemServices::Reset();
  }
  void TearDown() override {
    SystemServices::Reset();
    WorldTest::TearDown();
  }

  // The asset path of a layer's sprite, "" without one.
  static std::string LayerPath(const NFT_TolvansImage* image, int layer) {
    // The layer index counts from 0, while the sprite folders count from 1: layer 0 has its
    // sprites under TOLVAN/1.
    const Image* img = image->Images[static_cast<size_t>(layer)].get();
    return img && img->sprite && img->sprite->texture ? img->sprite->texture->source : std::string();
  }
  // A picture widget of a loaded screen (the details screen has a big one).
  NFT_TolvansImage* LoadPicture() {
    auto* details = UIRoot::Instance()->LoadUI<NFT_TolvansDetails>(NFT_TolvansDetails::kPath);
    // EXPECT and a null return, because ASSERT can only be used in functions returning void;
    // callers assert on the pointer.
    EXPECT_NE(details, nullptr);
    return details ? details->Image.get() : nullptr;
  }

  static std::vector<std::string> OpenedLinks() {
    std::vector<std::string> links;
    for (const auto& e : SystemServices::events())
      if (e.kind == SystemEvent::Kind::OpenUrl) links.push_back(e.text);
    return links;
  }
};

// Without properties the record has none at all, which differs from unreadable ones. The creation
// time stays at its default; tests that need one set it afterwards.
NFTSData Creature(std::int64_t id, std::int64_t type, std::optional<std::string> properties,
                  std::optional<std::string> avatar = std::nullopt) {
  NFTSData d;
  d.id = id;
  d.type = type;
  d.name = "Tolvan " + std::to_string(id);
  d.properties = std::move(properties);
  d.avatar = std::move(avatar);
  return d;
}

TEST_F(ChainWidgetTest, AvatarCodesGiveThirteenLayerValues) {
  struct Case {
    const char* code;
    bool composable;
    std::array<int, 13> values;
  };
  // Each pair of hex digits is one layer value: 0A gives 10 and 16 gives 22, so thirteen layers
  // need 26 digits. The 28-digit code loses its last pair, 05. Codes that cannot be composed still
  // convert as far as they go: with 24 digits, or with 1G at the end, the thirteenth value is 0.
  const Case cases[] = {
      {"0A0B0C0D0E0F10111213141516", true, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}},
      {"0001020304050607000102030405", true, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4}},  // longer: the rest is ignored
      {"ff00Ff00fF00ff00ff00ff00ff", true, {255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}},
      {"0A0B0C0D0E0F101112131415", false, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0}},  // 24 digits
      {"0A0B0C0D0E0F1011121314151G", false, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 0}},  // not hex
      {"", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NFT_TolvansImage::IsAvatarCode(c.code), c.composable) << c.code;
    EXPECT_EQ(NFT_TolvansImage::CovertAvatar(c.code), c.values) << c.code;
  }
}

TEST_F(ChainWidgetTest, SetAvatarComposesTheLayersUpToTheTestStep) {
  NFT_TolvansImage* image = LoadPicture();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Images.size(), 13u);
  image->SetAvatar("0A0B0C0D0E0F10111213141516");
  EXPECT_EQ(LayerPath(image, 0), "TOLVAN/1/10");
  EXPECT_EQ(LayerPath(image, 12), "TOLVAN/13/22");
  // Values without a sprite: that layer is hidden rather than drawn blank.
  EXPECT_FALSE(image->Images[1]->gameObject()->activeSelf());

  // With TestStep 0 only the first layer is set; the others keep theirs.
  image->SetAvatar("01020304050607000102030405");
  // The frame after the change lets the widget take up the new step before the next code is set.
  image->TestStep = 0;
  RunFrames(1);
  image->SetAvatar("07070707070707070707070707");
  EXPECT_EQ(LayerPath(image, 0), "TOLVAN/1/7");
  // Kept from the code before: its second pair, 02, gave layer 1 the sprite 2, and its last pair,
  // 05, gave layer 12 the sprite 5.
  EXPECT_EQ(LayerPath(image, 1), "TOLVAN/2/2");
  EXPECT_EQ(LayerPath(image, 12), "TOLVAN/13/5");
  // Changing the step on a composed picture composes the layers up to it.
  image->TestStep = 12;
  // No SetAvatar here: the changed step alone must make the widget compose the remaining layers
  // from the code it already holds.
  RunFrames(1);
  EXPECT_EQ(LayerPath(image, 1), "TOLVAN/2/7");
  EXPECT_EQ(LayerPath(image, 12), "TOLVAN/13/7");
  // Includes layer 1, hidden earlier for want of a sprite: a layer has to come back once its value
  // has one.
  for (const auto& layer : image->Images) EXPECT_TRUE(layer->gameObject()->activeSelf());

  // A code that cannot be composed changes nothing.
  image->SetAvatar("12");
  EXPECT_EQ(LayerPath(image, 0), "TOLVAN/1/7");
  // The widget still reports the last code it could compose, not the rejected one.
  EXPECT_EQ(image->avatar(), "07070707070707070707070707");
}

TEST_F(ChainWidgetTest, EveryLayerValueTheBackEndUsesHasItsOwnSprite) {
  for (int layer = 1; layer <= 13; ++layer) {
    // A new set for each layer, so only pictures within one layer are compared with each other.
    // Two values with identical image data would leave seven entries instead of eight.
    std::set<std::vector<std::uint8_t>> pictures;
    for (int value = 0; value < 8; ++value) {
      std::string path = "TOLVAN/" + std::to_string(layer) + "/" + std::to_string(value);
      auto sprite = Resources::Load<Sprite>(path);
      // ASSERT, because the texture is used in the next lines.
      ASSERT_TRUE(sprite && sprite->texture) << path;
      EXPECT_EQ(sprite->texture->width(), 256) << path;
      pictures.insert(sprite->texture->encoded());
    }
    EXPECT_EQ(pictures.size(), 8u) << "layer " << layer << ": every value looks different";
  }
}

// RGBA pixels of a PNG file; empty when it cannot be read.
std::vector<std::uint8_t> DecodePng(const std::filesystem::path& file) {
  // libpng's simplified reader wants the struct zeroed and its version set before the first call.
  // The format is set between the two calls: it makes libpng convert to RGBA, and PNG_IMAGE_SIZE
  // depends on it. A 256 by 256 picture needs 256 * 256 * 4 = 262144 bytes.
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return {};
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return {};
  return px;
}

TEST_F(ChainWidgetTest, TheLayerSpritesAreTheBackEndsOwnDrawing) {
  // The game composes the checked-in sprites; the back end draws its served
  // pictures with the same code. A sprite that differs from that drawing
  // means the art was changed without running tools/make-chain-art.sh.
  for (int layer = 1; layer <= backend::art::kTolvanLayers; ++layer) {
    // Two values of each layer stand for the rest.
    for (int value : {0, 5}) {
      backend::art::Canvas canvas(256, 256);
      backend::art::DrawTolvanLayer(canvas, layer, value);
      auto file = tolvan::test::SourceDir() / "assets/TOLVAN" / std::to_string(layer) / (std::to_string(value) + ".png");
      // Compared inside EXPECT_TRUE, so a failure names the file instead of listing pixel values.
      // A file that cannot be read decodes to an empty vector and fails as well.
      EXPECT_TRUE(DecodePng(file) == canvas.pixels()) << file;
    }
  }
  // The served creature pictures are whole creatures of the same layers.
  const auto& served = backend::TolvanImages();
  // Asserted first, because at() throws for a missing name.
  ASSERT_TRUE(served.count("tolvan_free.png"));
  // Here the encoded PNG bytes are compared, not pixels: thirteen layers, all of value 0, at size
  // 128.
  EXPECT_EQ(served.at("tolvan_free.png"), backend::art::ComposedTolvanPng(std::vector<int>(13, 0), 128));
}

TEST_F(ChainWidgetTest, TheCardShowsTheRecordsNumbersAndTag) {
  struct Case {
    const char* what;
    std::int64_t type;
    std::optional<std::string> properties;
    const char *efficiency, *health, *stamina;
    bool tag;
  };
  // The range takes the first two efficiency numbers, so [6,12,99] reads 6~12, and a single number
  // stands alone. A missing or unreadable number shows the placeholder text, while a real 0 shows
  // as 0. The tag depends on the type alone: hidden for 0, shown for 1 and 2.
  const Case cases[] = {
      {"free kind", 0, R"({"efficiency":[3,8],"health":30,"stamina":10})", "3~8", "30", "10", false},
      {"advanced kind", 1, R"({"efficiency":[6,12,99],"health":60,"stamina":20})", "6~12", "60", "20", true},
      {"another kind", 2, R"({"efficiency":[7],"health":0,"stamina":0})", "7", "0", "0", true},
      {"no efficiency", 1, R"({"health":5,"stamina":1})", "\xE2\x80\x94", "5", "1", true},
      {"unreadable properties", 0, "not json", "\xE2\x80\x94", "\xE2\x80\x94", "\xE2\x80\x94", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy of the renew screen for each case, since the check that the picture starts hidden
    // needs a card that never had data.
    GameObject* screen = Instantiate(Resources::LoadPrefab("UI/NFT_Renew"), UIRoot::Instance()->transform());
    NFT_TolvansCard* card = screen->GetComponentInChildren<NFT_TolvansCard>(true);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->Icon->gameObject()->activeSelf()) << "no picture before the card has a creature";
    card->SetData(Creature(42, c.type, c.properties, "01020304050607000102030405"));
    EXPECT_TRUE(card->Icon->gameObject()->activeSelf());
    EXPECT_EQ(card->Icon->avatar(), "01020304050607000102030405");
    EXPECT_EQ(card->TokenText->text(), "#42");
    EXPECT_EQ(card->EfficiencyText->text(), c.efficiency);
    EXPECT_EQ(card->HealthText->text(), c.health);
    EXPECT_EQ(card->StaminaText->text(), c.stamina);
    EXPECT_EQ(card->AdvTag->activeSelf(), c.tag);
    // Removed at once, so the next case does not start with this screen still under the root.
    DestroyImmediate(screen);
  }
}

TEST_F(ChainWidgetTest, HealthRunsDownADayAPointAndBarsNeverDivideByZero) {
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  // A fixed time handed to HealthFill, so the results do not depend on when the test runs.
  const std::int64_t now = 1'800'000'000'000LL;
  struct Case {
    const char* what;
    std::optional<std::string> properties;
    std::int64_t createTime;
    float fill;
  };
  auto props = [](std::int64_t health, std::int64_t start) {
    return R"({"health":)" + std::to_string(health) + R"(,"stamina":10,"healthStart":)" + std::to_string(start) + "}";
  };
  // One point is lost per day: ten points after two and a half days leave 7.5 / 10 = 0.75, and
  // after eleven days the fill stops at 0. A start of -1 means none, and the creation time is used
  // instead; with neither, the bar is full. In the restored case the start wins over the creation
  // time, which would have given 30 / 60 = 0.5.
  const Case cases[] = {
      {"no start and no creation time", props(10, -1), -1, 1.0f},
      {"two and a half days of ten", props(10, now - kDay * 5 / 2), -1, 0.75f},
      {"more than ten days of ten", props(10, now - kDay * 11), -1, 0.0f},
      {"counted from the creation time", props(10, -1), now - kDay * 5, 0.5f},
      {"just restored", props(60, now), now - kDay * 30, 1.0f},
      {"no health at all", props(0, now - kDay), -1, 0.0f},
  };
  for (const auto& c : cases) {
    NFTSData d = Creature(1, 0, c.properties);
    d.createTime = c.createTime;
    EXPECT_NEAR(nft_ui::HealthFill(d.TolvansProperties().get(), d.createTime, now), c.fill, 1e-4) << c.what;
  }
  TolvansProperties p;
  p.stamina = 10;
  // 5 of 10 fills half, and 15 of 10 is held at 1. A maximum of 0, or no properties at all, gives
  // 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(nft_ui::StaminaFill(5, &p), 0.5f);
  EXPECT_FLOAT_EQ(nft_ui::StaminaFill(15, &p), 1.0f);
  p.stamina = 0;
  EXPECT_FLOAT_EQ(nft_ui::StaminaFill(5, &p), 0.0f);
  EXPECT_FLOAT_EQ(nft_ui::StaminaFill(5, nullptr), 0.0f);
}

TEST_F(ChainWidgetTest, TheMessageBoxIsReusedAndItsButtonLeadsToTheCommunity) {
  NFT_QuestionMarkTips* first = NFT_QuestionMarkTips::ShowTips("", "Insufficient QVT balance", true);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->activeInHierarchy()) << "visible as loaded";
  EXPECT_EQ(first->TitelText->text(), "");
  EXPECT_EQ(first->ContextText->text(), "Insufficient QVT balance");
  EXPECT_TRUE(first->FuncBtn->gameObject()->activeSelf());

  NFT_QuestionMarkTips* second = NFT_QuestionMarkTips::ShowTips("TIPS", "coming soon...", false);
  // The same box is filled again, so each call has to overwrite both texts and the button's state
  // left by the one before.
  EXPECT_EQ(second, first);
  EXPECT_EQ(first->TitelText->text(), "TIPS");
  EXPECT_EQ(first->ContextText->text(), "coming soon...");
  EXPECT_FALSE(first->FuncBtn->gameObject()->activeSelf());

  // By id: a known tip, then an id missing from the table.
  NFT_QuestionMarkTips::ShowTips(1003, false);
  EXPECT_EQ(first->TitelText->text(), "Your wallet");
  EXPECT_FALSE(first->ContextText->text().empty());
  // An unknown id must clear both texts; otherwise the title of tip 1003 would still be there.
  NFT_QuestionMarkTips::ShowTips(99999, true);
  EXPECT_EQ(first->TitelText->text(), "");
  EXPECT_EQ(first->ContextText->text(), "");
  EXPECT_TRUE(first->FuncBtn->gameObject()->activeSelf());

  RunFrames(1);
  Vector2 p = tolvan::test::ScreenCentre(first->FuncBtn->gameObject());
  Tap(p.x, p.y);
  RunFrames(3);
  // The whole list is compared, so a tap that opened the link twice would fail too.
  EXPECT_EQ(OpenedLinks(), std::vector<std::string>{NFTConfig::Instance()->discord});
  EXPECT_TRUE(first->alive()) << "the tip stays open";
  p = tolvan::test::ScreenCentre(first->CloseBtn->gameObject());
  Tap(p.x, p.y);
  RunFrames(3);
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_QuestionMarkTips>(), nullptr);
}

TEST_F(ChainWidgetTest, TheCopyTipFadesOutInASecondAndCloses) {
  NFT_CopyTips* tip = NFT_CopyTips::ShowAt(nullptr);
  ASSERT_NE(tip, nullptr);
  // Turns false once the tip is destroyed. The raw pointer would dangle then, so the Ref is
  // checked before it is used again.
  Ref<NFT_CopyTips> ref(tip);
  EXPECT_FLOAT_EQ(tip->SelfImage->color.a, 1.0f);
  EXPECT_FLOAT_EQ(tip->Text->color.a, 1.0f);
  // Half of the one-second fade, so about half the opacity; the tolerance leaves room for the
  // length of a frame.
  RunSeconds(0.5);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(tip->SelfImage->color.a, 0.5f, 0.05f);
  EXPECT_NEAR(tip->Text->color.a, 0.5f, 0.05f);
  // A second copy while it fades reuses it and fades it again from opaque;
  // the first fade to end closes it.
  EXPECT_EQ(NFT_CopyTips::ShowAt(nullptr), tip);
  RunFrames(1);
  EXPECT_GT(tip->SelfImage->color.a, 0.9f);
  // About 0.95 seconds after the first showing the tip must still be there, and 0.1 seconds later
  // it must be gone. Were the time counted from the second showing, it would last until about 1.5
  // seconds.
  RunSeconds(0.45);
  ASSERT_TRUE(ref);
  RunSeconds(0.1);
  EXPECT_FALSE(ref) << "gone a little over one second after it was first shown";
  EXPECT_EQ(UIRoot::Instance()->FindUI<NFT_CopyTips>(), nullptr);
}

TEST_F(ChainWidgetTest, TheCommunityButtonsOpenTheirLinks) {
  auto* community = UIRoot::Instance()->LoadUI<NFT_Community>(NFT_Community::kPath);
  ASSERT_NE(community, nullptr);
  RunFrames(1);
  const NFTConfig* config = NFTConfig::Instance();
  const std::pair<Ref<Button>, std::string> cases[] = {
      {community->DiscardBtn, config->discord},
      {community->TelegramBtn, config->telegram},
      {community->TweitterBtn, config->twitter},
  };
  for (const auto& [button, link] : cases) {
    // Clears the links of the buttons before, so the list holds what this tap opened and nothing
    // else.
    SystemServices::ClearEvents();
    Vector2 p = tolvan::test::ScreenCentre(button->gameObject());
    Tap(p.x, p.y);
    RunFrames(3);
    EXPECT_EQ(OpenedLinks(), std::vector<std::string>{link}) << button->gameObject()->name;
  }
}

}  // namespace
