// The chain configuration and the other assets of the chain client (tips,
// guide list, built-in pictures), the chain event log, and picture loading
// from the back end's picture store.

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chain/api/GuideFlowConfig.h"
#include "chain/api/NFTApi.h"
#include "chain/api/NFTLog.h"
#include "chain/api/NFTTips.h"
#include "engine/analytics/Analytics.h"
#include "engine/crypto/Rsa.h"
#include "engine/net/ImageDecoder.h"
#include "engine/object/GameObject.h"
#include "tests/chain/ChainTestSupport.h"

using NFT::Picture;
using NFT::Utility;
using tolvan::test::ReadWholeFile;
using tolvan::test::RecordingServer;

namespace {

// An empty component that stands for a screen: picture routines run on it and end with it.
class PictureHost : public engine::Behaviour {
  TOLVAN_COMPONENT(PictureHost, engine::Behaviour)
};

// The path needs its extension here, unlike the paths given to Utility::BuiltInPicture(). A file
// that can't be opened reads as an empty string.
std::string BuiltInBytes(const std::string& rel) {
  return ReadWholeFile(tolvan::test::SourceDir() / "assets" / rel);
}

// A small JPEG made with libjpeg: blue on the left to red on the right.
std::string MakeJpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error handler has to be in place before jpeg_create_compress(), which may already report
  // through it.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // A null buffer and size 0 make jpeg_mem_dest() allocate the memory itself. It stays the
  // caller's to free, which is why std::free() follows below.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so they are set after it and before compression
  // starts.
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  // jpeg_write_scanlines() advances next_scanline, which is what ends this loop. The same row is
  // rewritten for each line.
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x) {
      // At width 40, x = 0 gives red 0 and blue 255, x = 20 gives 130 and 125, and x = 39 gives
      // 255 and 0. The max() avoids a division by zero for a picture one pixel wide.
      row[x * 3] = static_cast<unsigned char>(255 * x / std::max(1, w - 1));
      row[x * 3 + 1] = 0;
      row[x * 3 + 2] = static_cast<unsigned char>(255 - 255 * x / std::max(1, w - 1));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Finishing flushes the encoder, so the buffer and its size are final only after this call. The
  // bytes are copied out before the buffer is freed.
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

// A PNG whose header claims a huge picture (and has no pixel data).
std::string HugePngHeader() {
  // PNG stores its numbers with the highest byte first, so 13 becomes 00 00 00 0D.
  auto be = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  // The explicit length 5 is needed because the text holds zero bytes, at which a plain C string
  // would end. Width, height and these five bytes make up the 13 bytes announced as the chunk's
  // length; the type name is not counted.
  std::string ihdr = "IHDR" + be(100000) + be(100000) + std::string("\x08\x06\x00\x00\x00", 5);
  // The checksum covers the type name and the data but not the length. A correct one keeps the
  // header readable, so that it is not refused merely as a damaged chunk.
  std::uint32_t crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), static_cast<uInt>(ihdr.size())));
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(crc);
}

TEST(PictureDecoding, PngAndJpegBecomeRgbaAndAnythingElseIsRefused) {
  auto png = engine::DecodeImage(BuiltInBytes("ICON/touxiang.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 128);
  EXPECT_EQ(png->height, 128);
  EXPECT_EQ(png->rgba.size(), 128u * 128u * 4u);
  // Pixels are stored as red, green, blue, alpha, so index 3 is the alpha of the top left pixel.
  EXPECT_EQ(png->rgba[3], 0) << "the corner outside the badge is transparent";

  auto jpeg = engine::DecodeImage(MakeJpeg(40, 20));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 40);
  EXPECT_EQ(jpeg->height, 20);
  ASSERT_EQ(jpeg->rgba.size(), 40u * 20u * 4u);
  // JPEG is lossy, so the ends of the ramp are compared with a threshold and not with exactly 255.
  // Index 2 is the first pixel's blue; 39 * 4 = 156 is the red of the last pixel in the first row.
  EXPECT_GT(jpeg->rgba[2], 200) << "blue on the left";
  EXPECT_GT(jpeg->rgba[39 * 4], 200) << "red on the right";
  EXPECT_EQ(jpeg->rgba[3], 255) << "opaque";

  // Both cuts keep the start of a real file, so the decoder recognises the format and has to
  // notice the missing rest.
  std::string truncatedJpeg = MakeJpeg(40, 20).substr(0, 60);
  std::string truncatedPng = BuiltInBytes("TOLVAN/box.png").substr(0, 100);
  const std::pair<const char*, std::string> bad[] = {
      {"empty", ""},
      {"text", "<html>not a picture</html>"},
      {"truncated PNG", truncatedPng},
      {"truncated JPEG", truncatedJpeg},
      {"huge PNG", HugePngHeader()},
  };
  for (const auto& [name, bytes] : bad) {
    std::string error;
    EXPECT_EQ(engine::DecodeImage(bytes, &error), nullptr) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

class ChainAssetsTest : public tolvan::test::ChainTest {};

TEST_F(ChainAssetsTest, BuiltInPicturesLoadByAssetPath) {
  for (const char* path : {"ICON/touxiang", "TOLVAN/free", "TOLVAN/box"}) {
    Picture p = Utility::BuiltInPicture(path);
    ASSERT_TRUE(p && p->texture) << path;
    EXPECT_EQ(p->texture->width(), 128) << path;
    EXPECT_EQ(p->texture->height(), 128) << path;
    // The rectangle covers the whole texture, so the picture is not a cut-out of a larger sheet.
    EXPECT_EQ(p->rect, engine::Rect(0, 0, 128, 128)) << path;
  }
  EXPECT_EQ(Utility::BuiltInPicture("TOLVAN/none"), nullptr);
}

TEST_F(ChainAssetsTest, ConfigurationComesFromTheAssetWithTestModeAndOverrides) {
  // SetUp() points the configuration at the recording server; this removes that override so the
  // values of the asset show through.
  NFTConfig::ResetSwitches();
  NFTConfig* c = NFTConfig::Instance();
  ASSERT_FALSE(c->ProductionRootUrl.empty());
  ASSERT_FALSE(c->TestRootUrl.empty());
  EXPECT_NE(c->ProductionRootUrl, c->TestRootUrl);
  for (const std::string& url : {c->ProductionRootUrl, c->TestRootUrl})
    EXPECT_EQ(url.substr(url.size() - 8), "/api/v1/") << url;
  EXPECT_FALSE(c->discord.empty());
  EXPECT_FALSE(c->telegram.empty());
  EXPECT_FALSE(c->twitter.empty());
  EXPECT_FALSE(c->linktree.empty());
  EXPECT_GT(c->Version, 0);
  EXPECT_DOUBLE_EQ(c->RequestTimeoutSeconds, 30);

  struct Case {
    bool test;
    bool ios;
    std::int32_t id;
    std::string key;
    std::string root;
  };
  // Test mode outranks the platform: with it on, Android and iOS share one id, key and address.
  // With it off, the platform chooses the id and the key while the address stays the same.
  const Case cases[] = {
      {false, false, c->Android_id, c->Android_RSAKey, c->ProductionRootUrl},
      {false, true, c->IOS_id, c->IOS_RSAKey, c->ProductionRootUrl},
      {true, false, 1011, c->TestRSAKey, c->TestRootUrl},
      {true, true, 1011, c->TestRSAKey, c->TestRootUrl},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.test ? "test" : "release") + (k.ios ? " iOS" : " Android"));
    NFTConfig::SetTestFlag(k.test);
    NFTConfig::SetIOSPlayer(k.ios);
    EXPECT_EQ(c->Id(), k.id);
    EXPECT_EQ(c->RSAKey(), k.key);
    EXPECT_EQ(NFTConfig::RootUrl(), k.root);
    // The program's back end wins over both.
    NFTConfig::SetBackendOverride(std::string("http://127.0.0.1:1/api/v1/"), std::string("<key/>"));
    EXPECT_EQ(NFTConfig::RootUrl(), "http://127.0.0.1:1/api/v1/");
    EXPECT_EQ(c->RSAKey(), "<key/>");
    EXPECT_EQ(c->Id(), k.id) << "the game id is not overridden";
    // Clears the override again, or the next case would read this address instead of its own.
    NFTConfig::SetBackendOverride(std::nullopt, std::nullopt);
  }
}

// The embedded back end starts on a worker thread: the first address asked
// for must wait until it is up (a message sent earlier would go elsewhere),
// and a failed start leaves the built-in address.
TEST_F(ChainAssetsTest, APendingBackEndHoldsTheFirstAddressUntilItIsUp) {
  // Drops the fixture's override, so that the address can come from the pending back end or, when
  // its start fails, from the asset.
  NFTConfig::ResetSwitches();
  NFTConfig* c = NFTConfig::Instance();
  struct Case {
    const char* name;
    std::optional<NFTConfig::BackendAddress> started;
    std::string root, key;
  };
  const Case cases[] = {
      {"started", NFTConfig::BackendAddress{"http://127.0.0.1:2/api/v1/", "<started/>"}, "http://127.0.0.1:2/api/v1/",
       "<started/>"},
      {"failed", std::nullopt, c->ProductionRootUrl, c->Android_RSAKey},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::promise<std::optional<NFTConfig::BackendAddress>> promise;
    NFTConfig::SetPendingBackend(promise.get_future().share());
    std::atomic<bool> answered{false};
    std::thread starter([&] {
      // The pause makes it likely that RootUrl() is called while the start is still pending, which
      // is the situation under test.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Set before the promise is fulfilled: whoever is woken by the promise is then sure to see
      // true. In the other order the check below could fail by chance.
      answered = true;
      promise.set_value(k.started);
    });
    // Blocks until the starter thread fulfils the promise. An empty value stands for a failed
    // start and leads back to the production address.
    EXPECT_EQ(NFTConfig::RootUrl(), k.root);
    EXPECT_TRUE(answered) << "the address was given out before the back end was up";
    EXPECT_EQ(c->RSAKey(), k.key);
    // The thread uses the promise and the flag by reference, so it must end before they go out of
    // scope.
    starter.join();
  }
  // An override given later replaces a back end still pending.
  std::promise<std::optional<NFTConfig::BackendAddress>> never;
  // This promise is not fulfilled, so if RootUrl() still waited for it after the override, the
  // test would hang here.
  NFTConfig::SetPendingBackend(never.get_future().share());
  NFTConfig::SetBackendOverride(std::string("http://127.0.0.1:3/api/v1/"), std::string("<key/>"));
  EXPECT_EQ(NFTConfig::RootUrl(), "http://127.0.0.1:3/api/v1/");
  NFTConfig::ResetSwitches();
}

TEST_F(ChainAssetsTest, EveryBuiltInKeyIsA2048BitKeyInXmlForm) {
  NFTConfig* c = NFTConfig::Instance();
  EXPECT_EQ(c->TestRSAKey.size(), 415u);
  EXPECT_NE(c->TestRSAKey.find("<Exponent>AQAB</Exponent>"), std::string::npos);
  // The 9 is the length of "<Modulus>", so a is where the encoded number begins. A 2048-bit
  // modulus has 256 bytes, and Base64 turns these into 86 groups of 4 characters, 344 in all.
  size_t a = c->TestRSAKey.find("<Modulus>") + 9, b = c->TestRSAKey.find("</Modulus>");
  EXPECT_EQ(b - a, 344u);
  for (const std::string& xml : {c->TestRSAKey, c->Android_RSAKey, c->IOS_RSAKey}) {
    auto key = engine::crypto::RsaPublicKey::FromXml(xml);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->bits(), 2048);
  }
}

TEST_F(ChainAssetsTest, TipsAndGuideListAreReadFromTheirAssets) {
  for (int id : {1001, 1002, 1003, 1004}) {
    const Tips* t = NFTTips::Instance()->Find(id);
    ASSERT_TRUE(t) << id;
    EXPECT_FALSE(t->titel.empty()) << id;
    EXPECT_FALSE(t->context.empty()) << id;
  }
  EXPECT_EQ(NFTTips::Instance()->Find(999), nullptr);
  const auto& games = GuideFlowConfig::Instance()->GameList;
  ASSERT_FALSE(games.empty());
  for (const GFData& g : games) {
    EXPECT_FALSE(g.name.empty());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(g.url.rfind("https://", 0), 0u) << g.url;
    // The icon field holds a bare name; the folder is put in front by the reader of the list.
    EXPECT_TRUE(Utility::BuiltInPicture("GUIDEFLOWConfig/" + g.icon)) << g.icon;
  }
}

TEST_F(ChainAssetsTest, ChainEventsAreRecordedAsDesignEvents) {
  NFTLog* log = NFTLog::Instance();
  // Pairs each call with the event id it should write. The mission number becomes the last part of
  // its id: 17 gives "NFT:Mission_Complete:17".
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { log->LogRegister(); }, "NFT:Register"},
      {[&] { log->LogLogin(); }, "NFT:Login"},
      {[&] { log->LogMissionComplete(17); }, "NFT:Mission_Complete:17"},
      {[&] { log->LogEnterDetails(); }, "NFT:Enter_Details"},
      {[&] { log->LogClickDetails(); }, "NFT:Click_Details"},
      {[&] { log->LogEnterBindEmail(); }, "NFT:Enter_BindEmail"},
      {[&] { log->LogClickBindEmail(); }, "NFT:Click_BindEmail"},
      {[&] { log->LogClickGetReward(); }, "NFT:Click_GetReward"},
      {[&] { log->LogResultGetClick(); }, "NFT:Click_ResultGet"},
      {[&] { log->LogClickRecordGet(); }, "NFT:Click_RecordGetNow"},
      {[&] { log->LogClickRecordCopyCode(); }, "NFT:Click_RecordCopyCode"},
      {[&] { log->LogClickRecordTelgram(); }, "NFT:Click_RecordTelgram"},
      {[&] { log->LogClickJoin(); }, "NFT:Click_Join"},
      {[&] { log->Log(NFT::Logs::Register_CreateWallet_click); }, "NFT:Register_CreateWallet_click"},
      {[&] { log->Log(NFT::Logs::Main_HeadIcon_click); }, "NFT:Main_HeadIcon_click"},
      {[&] { log->Log(NFT::Logs::Result_Activity_finish); }, "NFT:Result_Activity_finish"},
  };
  for (const auto& [record, name] : cases) record();
  // The event file holds one JSON object per line. Events of other categories are skipped, so that
  // they don't shift the comparison with the table.
  std::vector<std::string> names;
  std::istringstream lines(ReadWholeFile(engine::Analytics::EventFile()));
  for (std::string line; std::getline(lines, line);) {
    auto j = engine::TryParseJson(line);
    ASSERT_TRUE(j) << line;
    if ((*j)["category"] == "design") names.push_back((*j)["eventId"].get<std::string>());
  }
  // Asserted before the loop, which indexes both lists by the same position. The loop also pins
  // the order in which the events were written.
  ASSERT_EQ(names.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(names[i], cases[i].second);
}

TEST_F(ChainAssetsTest, DownloadedPicturesOrTheirFallbacksReachTheCallback) {
  RecordingServer::Answer png;
  png.body = BuiltInBytes("TOLVAN/free.png");
  png.contentType = "image/png";
  server.Set("/images/ok.png", png);
  RecordingServer::Answer jpeg;
  jpeg.body = MakeJpeg(16, 8);
  jpeg.contentType = "image/jpeg";
  server.Set("/images/ok.jpg", jpeg);
  RecordingServer::Answer missing;
  missing.status = 404;
  missing.body = R"({"code":"NOT_FOUND"})";
  server.Set("/images/missing.png", missing);
  RecordingServer::Answer junk;
  junk.body = "not a picture";
  server.Set("/images/junk.png", junk);

  Picture avatar = Utility::BuiltInPicture("ICON/touxiang");
  ASSERT_TRUE(avatar);
  // One row serves both loaders. They differ only when no picture results: loadImage hands over
  // null and loadProfile the default avatar.
  struct Case {
    const char* path;
    int width;          // of the downloaded picture; 0: none
    bool logged;        // an error line with the address
  };
  const Case cases[] = {
      {"/images/ok.png", 128, false},
      {"/images/ok.jpg", 16, false},
      {"/images/missing.png", 0, true},
      {"/images/junk.png", 0, true},
  };
  auto* host = engine::GameObject::Create("screen")->AddComponent<PictureHost>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = server.Origin() + c.path;
    for (bool profile : {false, true}) {
      // A new capture for each request, so an error logged by an earlier one can't satisfy or
      // spoil the check.
      engine::LogCapture log;
      // The optional tells a callback that has not run from one that ran with a null picture,
      // which is a valid result here.
      std::optional<Picture> got;
      auto cb = [&](Picture p) { got = std::move(p); };
      host->StartCoroutine(profile ? Utility::loadProfile(url, cb) : Utility::loadImage(url, cb));
      ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
      if (c.width) {
        // A sprite of the whole picture, pivot at its centre.
        ASSERT_TRUE(*got && (*got)->texture);
        EXPECT_EQ((*got)->texture->width(), c.width);
        EXPECT_EQ((*got)->rect.width, static_cast<float>(c.width));
        EXPECT_EQ((*got)->rect.x, 0.0f);
        EXPECT_EQ((*got)->pivot, engine::Vector2(0.5f, 0.5f));
        // Four bytes per pixel: the 16 by 8 JPEG must give 512 bytes, although the file itself has
        // no alpha.
        EXPECT_EQ((*got)->texture->pixels().size(),
                  static_cast<size_t>(c.width) * static_cast<size_t>((*got)->texture->height()) * 4);
      } else if (profile) {
        EXPECT_EQ(*got, avatar) << "the default avatar";
      } else {
        EXPECT_EQ(*got, nullptr);
      }
      // With the line break in the search text, the address must be the end of a logged line.
      // Successful downloads must not log it that way.
      EXPECT_EQ(log.Contains(url + "\n"), c.logged);
      EXPECT_FALSE(server.Last().Has("authorization"));
    }
  }
}

TEST_F(ChainAssetsTest, APictureRequestDiesWithItsScreen) {
  RecordingServer::Answer hold;
  hold.hold = true;
  // Held as the default answer, so it applies whatever path the loader asks for.
  server.SetDefault(hold);
  auto* host = engine::GameObject::Create("screen")->AddComponent<PictureHost>();
  bool called = false;
  host->StartCoroutine(Utility::loadProfile(server.Origin() + "/images/a.png", [&](Picture) { called = true; }));
  // Waits until the request has reached the server, so that the screen is destroyed while the
  // request is really in flight.
  ASSERT_TRUE(RunUntilRequests(1));
  engine::Destroy(host->gameObject());
  EXPECT_EQ(engine::Http::InFlight(), 0u);
  // The answer is let go only after the screen is gone. The frames that follow would deliver it if
  // the routine were still alive, and even the default avatar must not be handed over.
  server.Release();
  RunFrames(3);
  EXPECT_FALSE(called);
}

TEST_F(ChainAssetsTest, CreatureIconsFollowTheIdThenTheTokenAddress) {
  struct Case {
    std::int64_t id;
    std::optional<std::string> tokenAddress;
    const char* picture;  // nullptr: none
  };
  // The id is looked at first: 5 gives the free picture with or without an address. With id 0 it
  // matters only whether an address is present, so an empty one still gives the box, and none at
  // all gives null.
  const Case cases[] = {
      {5, std::nullopt, "TOLVAN/free"},
      {5, std::string("0xT"), "TOLVAN/free"},
      {0, std::string("0xT"), "TOLVAN/box"},
      {0, std::string(""), "TOLVAN/box"},
      {0, std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    NFTSData d;
    d.id = c.id;
    d.tokenAddress = c.tokenAddress;
    std::optional<Picture> got;
    // No frame runs between the start and the check, so the routine has to call back inside
    // StartCoroutine(), before any wait.
    NFTServer::Instance()->StartCoroutine(Utility::GetNFTSIcon(d, [&](Picture p) { got = std::move(p); }));
    ASSERT_TRUE(got.has_value()) << "handed over at once";
    EXPECT_EQ(*got, c.picture ? Utility::BuiltInPicture(c.picture) : nullptr) << c.id;
  }
}

}  // namespace
