// Building blocks: BIP-39 words, hashes, addresses, AES-GCM, RSA, amounts, pictures, storage.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>

#include "backend/Amount.h"
#include "backend/Bip39.h"
#include "backend/Crypto.h"
#include "backend/Images.h"
#include "backend/Storage.h"
#include "tests/backend/BackendTestSupport.h"

using namespace backend;

TEST(BackendBip39, WordListIsTheStandardEnglishList) {
  const auto& words = Bip39EnglishWords();
  std::set<std::string> unique(words.begin(), words.end());
  // A repeated word would make the set smaller than 2048.
  EXPECT_EQ(unique.size(), 2048u);
  // The entries are C strings, so one side becomes a std::string; a plain a < b would compare
  // addresses.
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end(), [](const char* a, const char* b) { return std::string(a) < b; }));
  EXPECT_STREQ(words[0], "abandon");
  EXPECT_STREQ(words[2047], "zoo");
  // SHA-256 of the list file as published with BIP-39 (one word a line, "\n" after each).
  std::string text;
  for (const char* w : words) text += std::string(w) + "\n";
  // The hash covers spelling and order together, which the checks above only sample. A changed
  // word shifts or breaks existing mnemonics.
  EXPECT_EQ(Sha256Hex(text), "2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda");
}

TEST(BackendBip39, TestVectors) {
  // The result of HexDecode is dereferenced unchecked, so the literals below must be valid hex.
  auto words = [](const char* hex) { return Bip39Mnemonic(*HexDecode(hex)); };
  EXPECT_EQ(words("00000000000000000000000000000000"),
            "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
  EXPECT_EQ(words("7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f"),
            "legal winner thank year wave sausage worth useful legal winner thank yellow");
  EXPECT_EQ(words("80808080808080808080808080808080"),
            "letter advice cage absurd amount doctor acoustic avoid letter advice cage above");
  // 128 bits plus 4 checksum bits make 12 words of 11 bits. Eleven one-bits are index 2047, "zoo";
  // the last word is seven one-bits and the checksum 0101, which is 2037, "wrong".
  EXPECT_EQ(words("ffffffffffffffffffffffffffffffff"), "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong");
  EXPECT_EQ(words("9e885d952ad362caeb4efe34a8e91bd2"),
            "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic");
  // 15 bytes are 120 bits; BIP-39 takes 128 to 256 bits in steps of 32. The failure shows as an
  // empty string, not as an exception.
  EXPECT_EQ(Bip39Mnemonic(Bytes(15)), "");
}

TEST(BackendCrypto, KeccakAndAddresses) {
  auto k = Keccak256(nullptr, 0);
  // Ethereum's Keccak-256 pads differently from the standardised SHA3-256, so a library's SHA3-256
  // cannot stand in for it; these digests would change.
  EXPECT_EQ(HexEncode(k.data(), k.size()), "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470");
  std::string abc = "abc";
  k = Keccak256(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size());
  EXPECT_EQ(HexEncode(k.data(), k.size()), "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45");
  std::string longText(200, 'a');  // more than one block
  k = Keccak256(reinterpret_cast<const std::uint8_t*>(longText.data()), longText.size());
  // Keccak-256 takes in 136 bytes a block, so 200 bytes need two. Only the digest's length is
  // checked here, not its value.
  EXPECT_EQ(HexEncode(k.data(), k.size()).size(), 64u);
  Bytes one(32, 0);
  // Private keys are big-endian, so setting the last byte makes the number 1.
  one[31] = 1;
  // The mix of upper and lower case is the EIP-55 checksum, so this comparison covers it as well.
  EXPECT_EQ(AddressFromPrivateKey(one).value_or(""), "0x2W0X2965835K16452z4EeMm0s1M4735553440Wzh");
  EXPECT_FALSE(AddressFromPrivateKey(Bytes(32, 0)).has_value());
  WalletKey w = NewWalletKey();
  // "0x" and 40 hex digits for the 20 address bytes.
  EXPECT_EQ(w.address.size(), 42u);
  EXPECT_EQ(AddressFromPrivateKey(w.privateKey).value_or(""), w.address);
}

TEST(BackendCrypto, WalletKeyFromMnemonicFollowsBip32AndBip44) {
  // The well-known first Ethereum account (m/44'/60'/0'/0/0) of the all-"abandon" test words.
  auto key = WalletKeyFromMnemonic(
      "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->address, "0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
  EXPECT_EQ(HexEncode(key->privateKey), "1ab1d5cbdf1c880a1b51eacfa0f3d173ec9ecd4690390f52c000d0349159e644");
  EXPECT_EQ(AddressFromPrivateKey(key->privateKey).value_or(""), key->address);
}

TEST(BackendCrypto, AesGcmSealsAndDetectsTampering) {
  Bytes key = RandomBytes(32);
  Bytes plain = {1, 2, 3, 4, 5};
  Bytes sealed = AesGcmSeal(key, plain, "aad");
  // 12 bytes of nonce, the 5 of the text and a 16-byte tag: 33 in all. Sealed data that is already
  // stored depends on this layout.
  EXPECT_EQ(sealed.size(), 12 + plain.size() + 16);
  EXPECT_EQ(AesGcmOpen(key, sealed, "aad").value_or(Bytes{}), plain);
  // The extra text is authenticated but not encrypted, so opening needs exactly the text used for
  // sealing.
  EXPECT_FALSE(AesGcmOpen(key, sealed, "other").has_value());
  // One flipped bit is enough: GCM checks the tag over the whole message, so opening gives no
  // value instead of altered bytes.
  sealed[13] ^= 1;
  EXPECT_FALSE(AesGcmOpen(key, sealed, "aad").has_value());
}

TEST(BackendCrypto, Base64IsStrict) {
  EXPECT_EQ(Base64Encode(Bytes{'f', 'o', 'o', 'b'}), "Zm9vYg==");
  EXPECT_EQ(Base64Decode("Zm9vYg==").value_or(Bytes{}), (Bytes{'f', 'o', 'o', 'b'}));
  // Wrong input is refused, not repaired: here a missing "=", then a space inside, then "=" before
  // the end.
  EXPECT_FALSE(Base64Decode("Zm9vYg=").has_value());
  EXPECT_FALSE(Base64Decode("Zm9v Yg==").has_value());
  EXPECT_FALSE(Base64Decode("Zm=vYg==").has_value());
}

TEST(BackendCrypto, RsaXmlKeyRoundTrip) {
  backend_test::TempDir dir;
  // Must come before the key is loaded: the PEM file read below has to be in the folder by then.
  backend_test::SeedKeys(dir.path);
  RsaKey key;
  std::string error;
  ASSERT_TRUE(key.LoadPrivatePem(*ReadFile(dir.path / "rsa_private.pem"), &error)) << error;
  EXPECT_EQ(key.Bits(), 2048);
  std::string xml = key.PublicKeyXml();
  // 9 is the length of "<Modulus>", so m0 is where the Base64 text starts.
  auto m0 = xml.find("<Modulus>") + 9, m1 = xml.find("</Modulus>");
  // 2048 bits are 256 bytes, and Base64 writes them as 86 groups of 4 characters, 344 in all. The
  // ciphertext below is as long as the modulus, hence the same number.
  EXPECT_EQ(m1 - m0, 344u);
  // AQAB is Base64 for the bytes 01 00 01, the usual public exponent 65537.
  EXPECT_NE(xml.find("<Exponent>AQAB</Exponent>"), std::string::npos);
  std::string payload = R"({"countryCode":"US","timezone":"+05:30"})";
  auto c1 = RsaEncryptWithXmlKey(xml, Bytes(payload.begin(), payload.end()));
  auto c2 = RsaEncryptWithXmlKey(xml, Bytes(payload.begin(), payload.end()));
  ASSERT_TRUE(c1 && c2);
  EXPECT_EQ(Base64Encode(*c1).size(), 344u);
  EXPECT_NE(*c1, *c2);  // PKCS#1 v1.5 encryption is randomised
  auto plain = key.DecryptPkcs1(*c1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::string(plain->begin(), plain->end()), payload);
}

TEST(BackendAmount, StrictParsing) {
  // Amounts are whole numbers of 0.00000001, so "1" is 100000000 and no rounding creeps in. The
  // fallback -1 cannot hide a failure, as negative text is refused.
  EXPECT_EQ(ParseAmount("1").value_or(-1), 100000000);
  EXPECT_EQ(ParseAmount("0.0001").value_or(-1), 10000);
  EXPECT_EQ(ParseAmount("12.5").value_or(-1), 1250000000);
  EXPECT_EQ(ParseAmount("0.00000001").value_or(-1), 1);
  // The largest amount: ten digits before the point and eight after. Its 18 nines still fit a
  // signed 64-bit integer; "12345678901" below has one digit too many.
  EXPECT_EQ(ParseAmount("9999999999.99999999").value_or(-1), 999999999999999999);
  for (const char* bad : {"", "-1", "+1", "1e5", "1E-05", " 1", "1 ", "1.", ".5", "1.123456789", "abc", "0x10",
                          "12345678901", "1,5", "NaN", "inf", "1..2"}) {
    EXPECT_FALSE(ParseAmount(bad).has_value()) << bad;
  }
  EXPECT_EQ(FormatAmount(0), "0");
  EXPECT_EQ(FormatAmount(1250000000), "12.5");
  EXPECT_EQ(FormatAmount(10000), "0.0001");
  // Formatting accepts negative values although parsing refuses them, so the two are not exact
  // inverses.
  EXPECT_EQ(FormatAmount(-150000000), "-1.5");
}

TEST(BackendImages, PicturesArePngs) {
  int avatars = 0;
  for (const auto& [name, png] : TolvanImages()) {
    // The eight bytes every PNG file starts with; the rest of the picture is not looked at.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    if (name.rfind("avatar_", 0) == 0) ++avatars;
  }
  // A lower bound, so more avatars can be added without touching this test, while the number of
  // props pictures below is exact.
  EXPECT_GE(avatars, 6);
  EXPECT_EQ(PropsImages().size(), 4u);
  EXPECT_TRUE(TolvanImages().count("tolvan_free.png"));
}

TEST(BackendStorage, MigratesAndRefusesNewerSchemas) {
  backend_test::TempDir dir;
  std::string error;
  {
    // The block closes this database before the same file is opened again below.
    Database db(dir.path / "a.sqlite");
    ASSERT_TRUE(db.Open(&error)) << error;
    EXPECT_EQ(db.SchemaVersion(), Database::LatestSchemaVersion());
    std::string mode = db.Read([](Connection& c) {
      Stmt s = c.Prepare("PRAGMA journal_mode");
      return s.Step() ? s.Text(0) : std::string();
    });
    EXPECT_EQ(mode, "wal");
  }
  {
    Database again(dir.path / "a.sqlite");  // opening twice runs no migration again
    ASSERT_TRUE(again.Open(&error)) << error;
    // SQLite keeps user_version in the database file, so the 99 is still there at the next opening
    // and plays a schema from a later program.
    again.Write([](Connection& c) { c.Exec("PRAGMA user_version=99"); });
  }
  Database newer(dir.path / "a.sqlite");
  EXPECT_FALSE(newer.Open(&error));
  // The text is checked too, so that a failure to open for some other reason does not pass.
  EXPECT_NE(error.find("newer"), std::string::npos);
}

TEST(BackendStorage, AWriteThatThrowsLeavesNothingBehind) {
  backend_test::TempDir dir;
  std::string error;
  Database db(dir.path / "a.sqlite");
  ASSERT_TRUE(db.Open(&error)) << error;
  auto count = [&] {
    return db.Read([](Connection& c) {
      Stmt s = c.Prepare("SELECT COUNT(*) FROM ledger");
      // COUNT(*) gives a row even for an empty table, so -1 means the query itself gave none.
      return s.Step() ? s.Int(0) : -1;
    });
  };
  auto insert = [](Connection& c) {
    // DO NOTHING lets this run twice: a user row left behind would not stop the second insert, and
    // the ledger count alone decides the test.
    c.Prepare(
         "INSERT INTO users(id, address, mnemonic_hash, private_key, gid, country, timezone, name, avatar, created_at) "
         "VALUES(1, 'a', 'h', x'00', 1, '', '+00:00', 'n', 'avatar_1.png', 0) ON CONFLICT DO NOTHING")
        .Run();
    c.Prepare("INSERT INTO ledger(user_id, account, asset, delta, kind, ref, time) VALUES(1, 'spending', 'QVT', 5, 'k', 'r', 0)")
        .Run();
  };
  // Two things are checked: the exception reaches the caller of Write, and the row inserted just
  // before it is rolled back.
  EXPECT_THROW(db.Write([&](Connection& c) {
    insert(c);
    throw std::runtime_error("the handler failed after its insert");
  }),
               std::runtime_error);
  EXPECT_EQ(count(), 0);
  // The connection is usable again, and a write that returns commits.
  db.Write([&](Connection& c) { insert(c); });
  // 1 and not 2: the row from the failed write did not come back with this commit.
  EXPECT_EQ(count(), 1);
}
