// Registration: RSA keys in XML form, PKCS#1 v1.5 encryption (checked by
// decrypting with the matching private key), and the payload's country and
// time zone texts, down to the "data" field on the wire.

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "chain/api/NFTApi.h"
#include "engine/crypto/Rsa.h"
#include "tests/chain/ChainTestSupport.h"

using namespace NFT::API;
using engine::crypto::Bytes;
using engine::crypto::RsaPublicKey;

namespace {

// A private key made for the test, with its public half in XML form.
struct TestKey {
  // Released through EVP_PKEY_free, which Make passes as the deleter. Copies of a TestKey share
  // the one key.
  std::shared_ptr<EVP_PKEY> key;
  // Built from the modulus and exponent of key, so whatever the client encrypts with this text
  // Decrypt can open.
  std::string xml;

  // Both keys are generated on the first call, whichever size is asked for, and then shared by the
  // tests of this process, because making RSA keys is slow. Any size other than 1024 gives the
  // 2048-bit key.
  static const TestKey& Get(unsigned bits = 2048) {
    static TestKey k2048 = Make(2048);
    static TestKey k1024 = Make(1024);
    return bits == 1024 ? k1024 : k2048;
  }

  // Returns a marker text on failure instead of raising a test error, so a caller that compares
  // the result with the expected plaintext fails and prints the marker.
  std::string Decrypt(const Bytes& cipher) const {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                    EVP_PKEY_CTX_free);
    size_t len = 0;
    if (EVP_PKEY_decrypt_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_decrypt(ctx.get(), nullptr, &len, cipher.data(), cipher.size()) <= 0)
      return "<decrypt failed>";
    // The first decrypt call, with a null output, just reports an upper bound for the size. The
    // second stores the real plaintext length in len, and the resize below cuts off the unused
    // rest; without it the text would carry trailing zero bytes.
    std::string out(len, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len, cipher.data(),
                         cipher.size()) <= 0)
      return "<decrypt failed>";
    out.resize(len);
    return out;
  }

 private:
  // Gives one number of the key as big-endian bytes without leading zeros. OpenSSL allocates the
  // BIGNUM because bn starts as null, so it has to be freed here.
  static Bytes Param(EVP_PKEY* k, const char* name) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(k, name, &bn);
    Bytes out(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, out.data());
    BN_free(bn);
    return out;
  }
  // Generates the pair and derives the XML from that same key, so that the two members match.
  static TestKey Make(unsigned bits) {
    TestKey t;
    t.key.reset(EVP_RSA_gen(bits), EVP_PKEY_free);
    t.xml = engine::crypto::RsaKeyXml(Param(t.key.get(), OSSL_PKEY_PARAM_RSA_N),
                                      Param(t.key.get(), OSSL_PKEY_PARAM_RSA_E));
    return t;
  }
};

TEST(RsaPublicKey, EncryptsRandomisedPkcs1BlocksThatThePrivateKeyOpens) {
  const TestKey& k = TestKey::Get();
  auto pub = RsaPublicKey::FromXml(k.xml);
  ASSERT_TRUE(pub);
  EXPECT_EQ(pub->bits(), 2048);
  // PKCS#1 v1.5 padding takes at least 11 bytes of the 256-byte block, which leaves 256 - 11 = 245
  // for the text.
  EXPECT_EQ(pub->maxPlaintext(), 245u);
  const std::string text = R"({"countryCode":"US","timezone":"+08:00"})";
  auto a = pub->EncryptPkcs1v15(text);
  auto b = pub->EncryptPkcs1v15(text);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->size(), 256u);
  EXPECT_NE(*a, *b) << "PKCS#1 v1.5 encryption is randomised";
  EXPECT_EQ(k.Decrypt(*a), text);
  EXPECT_EQ(k.Decrypt(*b), text);
  // Base64 turns each started group of 3 bytes into 4 characters: 256 bytes make 86 groups, so 344
  // characters.
  EXPECT_EQ(engine::crypto::Base64Encode(*a).size(), 344u);
  std::string error;
  // One byte over the limit of 245. The text is refused with a reason and is not split over
  // several blocks.
  EXPECT_FALSE(pub->EncryptPkcs1v15(std::string(246, 'x'), &error)) << "longer than one block";
  EXPECT_FALSE(error.empty());
}

TEST(RsaPublicKey, RefusesKeysThatAreNotUsableRsaKeyValues) {
  const std::string good = TestKey::Get().xml;
  // Swaps the text between the modulus tags and keeps the rest of a working key, so a refusal can
  // come just from the part replaced. The 9 is the length of the opening tag; the exponent helper
  // below adds 10 likewise.
  auto withModulus = [&](const std::string& m) {
    size_t a = good.find("<Modulus>") + 9, b = good.find("</Modulus>");
    return good.substr(0, a) + m + good.substr(b);
  };
  auto withExponent = [&](const std::string& e) {
    size_t a = good.find("<Exponent>") + 10, b = good.find("</Exponent>");
    return good.substr(0, a) + e + good.substr(b);
  };
  struct Case {
    const char* name;
    std::string xml;
  };
  // Each entry spoils one thing. The "no exponent" text is cut off before the exponent tag and the
  // root is closed again, which differs from an exponent element that is present but empty. AQAB
  // works as the exponent further down, but as a modulus it is just three bytes long.
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "AQAB"},
      {"no modulus", "<RSAKeyValue><Exponent>AQAB</Exponent></RSAKeyValue>"},
      {"no exponent", withExponent("").substr(0, good.find("<Exponent>")) + "</RSAKeyValue>"},
      {"modulus not Base64", withModulus("!!!!")},
      {"empty exponent", withExponent("")},
      {"even exponent", withExponent("AQAA")},
      {"small modulus", withModulus("AQAB")},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RsaPublicKey::FromXml(c.xml, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // Whitespace around the parts and a 1024-bit key are fine.
  EXPECT_TRUE(RsaPublicKey::FromXml(withExponent("\n  AQAB  \n")));
  auto small = RsaPublicKey::FromXml(TestKey::Get(1024).xml);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->bits(), 1024);
}

// The key of a separately started back end comes from a file, in the XML
// form tolvan-backend prints or as PEM; each form gives the same key.
TEST(RsaPublicKey, ReadsTheXmlAndBothPemFormsAsOneKey) {
  const TestKey& k = TestKey::Get();
  // Writes the public half in the PEM form named by structure. Failure comes back as an empty
  // text, which the loop below catches with an ASSERT on c.text before it tries to parse.
  auto pem = [&](const char* structure) {
    std::unique_ptr<OSSL_ENCODER_CTX, decltype(&OSSL_ENCODER_CTX_free)> ctx(
        OSSL_ENCODER_CTX_new_for_pkey(k.key.get(), EVP_PKEY_PUBLIC_KEY, "PEM", structure, nullptr),
        OSSL_ENCODER_CTX_free);
    // With a null pointer the encoder allocates the buffer itself, so it must go back through
    // OPENSSL_free once it has been copied.
    unsigned char* data = nullptr;
    size_t len = 0;
    if (!ctx || OSSL_ENCODER_to_data(ctx.get(), &data, &len) <= 0) return std::string();
    std::string out(reinterpret_cast<char*>(data), len);
    OPENSSL_free(data);
    return out;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"XML", k.xml},
      {"XML with a line break", k.xml + "\n"},
      {"PEM public key", pem("SubjectPublicKeyInfo")},
      {"PEM RSA public key", pem("type-specific")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.text.empty());
    std::string error;
    auto key = RsaPublicKey::FromText(c.text, &error);
    ASSERT_TRUE(key) << error;
    // The output is compared with the original XML, so the form a key was read from leaves no
    // trace, including the line break at its end.
    EXPECT_EQ(key->ToXml(), k.xml);
    auto cipher = key->EncryptPkcs1v15("hello");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(k.Decrypt(*cipher), "hello");
  }
  // The last text has the right PEM frame but no key inside, so recognising the header line alone
  // must not be enough.
  for (const char* bad : {"", "hello", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"}) {
    std::string error;
    EXPECT_FALSE(RsaPublicKey::FromText(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(RegisterPayload, TimeZoneIsTheStandardOffsetAsSignHoursColonMinutes) {
  struct Case {
    long seconds;
    const char* text;
  };
  // The sign belongs to the whole offset, and hours and minutes come from its size: -9000 seconds
  // are 2.5 hours, so "-02:30". Seconds below a minute are dropped: 3645 is 1 hour and 45 seconds
  // and gives "+01:00".
  const Case cases[] = {
      {0, "+00:00"},      {19800, "+05:30"},  {-10800, "-03:00"}, {28800, "+08:00"},
      {-18000, "-05:00"}, {-9000, "-02:30"},  {45900, "+12:45"},  {50400, "+14:00"},
      {-34200, "-09:30"}, {3645, "+01:00"},   {-39600, "-11:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Wallet::FormatUtcOffset(c.seconds), c.text) << c.seconds;
}

TEST(RegisterPayload, TheSystemOffsetLeavesDaylightSavingOut) {
  struct Case {
    const char* tz;  // POSIX TZ rules, no zone database needed
    long seconds;
  };
  // POSIX rules count the other way round, as the time to add to reach UTC: "IST-5:30" lies east
  // and gives +19800, "BRT3" lies west and gives -10800.
  const Case cases[] = {
      {"IST-5:30", 19800},
      {"BRT3", -10800},
      {"UTC0", 0},
      {"EST5EDT,M3.2.0,M11.1.0", -18000},  // standard time even in summer
      {"CET-1CEST,M3.5.0,M10.5.0/3", 3600},
      {"ACST-9:30ACDT,M10.1.0,M4.1.0/3", 34200},
  };
  const char* saved = std::getenv("TZ");
  // Copied before the first setenv, because a later change of the environment may invalidate the
  // pointer from getenv. Afterwards saved just tells whether TZ was set at all.
  std::string restore = saved ? saved : "";
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    // No tzset() comes between the change and the call, so the function has to pick up the current
    // TZ by itself each time and must not hold on to an earlier result. EXPECT keeps the loop
    // going, so the restoring code below is reached.
    EXPECT_EQ(Wallet::StandardUtcOffsetSeconds(), c.seconds) << c.tz;
  }
  setenv("TZ", "IST-5:30", 1);
  EXPECT_EQ(Wallet::RegisterPayload().timezone, "+05:30");
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  // Makes the C library take over the restored zone, so the last test zone does not leak into
  // later tests.
  tzset();
}

// Standard time is the smaller of a zone's winter and summer offsets, also
// where the zone's rules call winter time the "daylight saving" one
// (Ireland) and in the southern hemisphere.
TEST(RegisterPayload, StandardOffsetIsTheSmallerOfJanuaryAndJuly) {
  struct Case {
    const char* tz;
    long seconds;
    bool zoneDatabase;  // needs /usr/share/zoneinfo (tzdata)
  };
  // In the first rule the winter half is GMT with offset 0 and the summer half is +3600, so the
  // smaller one is 0. In Adelaide January has 37800 and July 34200, which gives 34200 although the
  // seasons are swapped.
  const Case cases[] = {
      {"IST-1GMT0,M10.5.0,M3.5.0/1", 0, false},  // Ireland's rule: summer is "standard"
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 36000, false},
      {"Europe/Dublin", 0, true},
      {"Europe/London", 0, true},
      {"Europe/Berlin", 3600, true},
      {"America/New_York", -18000, true},
      {"America/Sao_Paulo", -10800, true},
      {"Australia/Adelaide", 34200, true},
      {"Pacific/Auckland", 43200, true},
      {"Asia/Kolkata", 19800, true},
      {"Asia/Kathmandu", 20700, true},
  };
  const char* saved = std::getenv("TZ");
  std::string restore = saved ? saved : "";
  // One zone file stands for the whole database. Without it the named zones are passed over, since
  // an unknown name would be treated as UTC and give misleading failures.
  const bool haveDatabase = std::filesystem::exists("/usr/share/zoneinfo/Europe/Dublin");
  for (const Case& c : cases) {
    if (c.zoneDatabase && !haveDatabase) continue;
    setenv("TZ", c.tz, 1);
    EXPECT_EQ(Wallet::StandardUtcOffsetSeconds(), c.seconds) << c.tz;
  }
  if (haveDatabase) {
    setenv("TZ", "Europe/Dublin", 1);
    EXPECT_EQ(Wallet::RegisterPayload().timezone, "+00:00");
  }
  if (saved)
    setenv("TZ", restore.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  // Comes last because GTEST_SKIP returns from the test: placed earlier, it would leave TZ
  // changed. The checks above have run by then, and their failures still count.
  if (!haveDatabase) GTEST_SKIP() << "no time zone database: only the POSIX rules were checked";
}

// Adds nothing to ChainTest; it just gives these tests a suite name of their own along with the
// recording server and the frame helpers.
class RegistrationWireTest : public tolvan::test::ChainTest {};

TEST_F(RegistrationWireTest, TheDataFieldDecryptsToTheCompactPayload) {
  const TestKey& k = TestKey::Get();
  // The client encrypts with the public half of the test key, which lets the test open what
  // arrives at the server.
  NFTConfig::SetBackendOverride(server.BaseUrl(), k.xml);
  const char* savedTz = std::getenv("TZ");
  std::string restoreTz = savedTz ? savedTz : "";
  setenv("TZ", "BRT3", 1);
  // The country in the payload follows the locale: with pt_BR the expected code is BR. Like TZ,
  // the old value is copied first and put back after the requests.
  const char* savedLang = std::getenv("LC_ALL");
  std::string restoreLang = savedLang ? savedLang : "";
  setenv("LC_ALL", "pt_BR.UTF-8", 1);

  std::vector<std::string> datas;
  // Two registrations with the same input, so that their encrypted fields can be compared at the
  // end.
  for (int i = 0; i < 2; ++i) {
    bool done = false;
    Wallet::Instance()->Wallet_Register(4242, [&](auto) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // The back end sees the form decoded.
    httplib::Params params;
    httplib::detail::parse_query_text(server.Last().body, params);
    ASSERT_EQ(params.count("gid"), 1u);
    EXPECT_EQ(params.find("gid")->second, "4242");
    ASSERT_EQ(params.count("data"), 1u);
    datas.push_back(params.find("data")->second);
  }
  // Restored before the payload checks, so a failing ASSERT below cannot leave the changed
  // environment to other tests.
  if (savedTz) setenv("TZ", restoreTz.c_str(), 1); else unsetenv("TZ");
  if (savedLang) setenv("LC_ALL", restoreLang.c_str(), 1); else unsetenv("LC_ALL");
  tzset();

  for (const std::string& data : datas) {
    // The form decoding has removed the percent escapes, so this is the plain Base64 length of one
    // 256-byte block.
    EXPECT_EQ(data.size(), 344u);
    auto cipher = engine::crypto::Base64Decode(data);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(k.Decrypt(*cipher), R"({"countryCode":"BR","timezone":"-03:00"})");
  }
  // The payload is the same both times, but the padding is drawn afresh, so equal fields would
  // mean that a block had been reused.
  EXPECT_NE(datas[0], datas[1]);
}

TEST_F(RegistrationWireTest, AnUnusableKeyFailsTheRegistrationWithoutSendingIt) {
  NFTConfig::SetBackendOverride(server.BaseUrl(), std::string("<RSAKeyValue><Modulus>AQAB</Modulus></RSAKeyValue>"));
  engine::LogCapture log;
  int calls = 0;
  // Starts as a real object, so the null found later must have come from the callback and is not
  // just the initial value.
  std::shared_ptr<WalletRegisterResult> got = std::make_shared<WalletRegisterResult>();
  Wallet::Instance()->Wallet_Register(1011, [&](std::shared_ptr<WalletRegisterResult> r) {
    ++calls;
    got = std::move(r);
  });
  // No request is under way that could be waited for, so a few frames are enough for the failure
  // to arrive. The caller must hear of it exactly once.
  RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(server.Count(), 0u);
  EXPECT_TRUE(log.Contains(Wallet::Wallet_Register_URL() + "\n"));
}

// A back end named by its address alone has no key the client can trust
// to match: the shipped keys belong to the shipped back ends.
TEST_F(RegistrationWireTest, ABackEndWithoutItsKeyGetsNoRegistration) {
  // The address is replaced but no key is given. The registration then ends with none and a log
  // entry that names the option for supplying one.
  NFTConfig::SetBackendOverride(server.BaseUrl(), std::nullopt);
  engine::LogCapture log;
  int calls = 0;
  std::shared_ptr<WalletRegisterResult> got = std::make_shared<WalletRegisterResult>();
  Wallet::Instance()->Wallet_Register(1011, [&](std::shared_ptr<WalletRegisterResult> r) {
    ++calls;
    got = std::move(r);
  });
  RunFrames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(server.Count(), 0u);
  EXPECT_TRUE(log.Contains("--backend-key FILE"));
  // With its key it goes out.
  NFTConfig::SetBackendOverride(server.BaseUrl(), TestKey::Get().xml);
  bool done = false;
  Wallet::Instance()->Wallet_Register(1011, [&](auto) { done = true; });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  // A count of 1 covers the whole test: the attempt without a key has added nothing, also not
  // belatedly.
  EXPECT_EQ(server.Count(), 1u);
}

}  // namespace
