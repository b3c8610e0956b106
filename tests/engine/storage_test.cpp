// Stored settings and the protected store.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/log/Debug.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
class StorageTest : public tolvan::test::WorldTest {
 protected:
  std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
}  // namespace

TEST_F(StorageTest, PrefsKeepStringsAndIntsApartAndSurviveReload) {
  Prefs::SetString("name", "Tolvan");
  Prefs::SetInt("count", 42);
  EXPECT_EQ(Prefs::GetInt("name", -1), -1) << "a string key read as int gives the default";
  EXPECT_EQ(Prefs::GetString("count", "none"), "none");
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetString("unsaved", "x");
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetString("name"), "Tolvan");
  EXPECT_EQ(Prefs::GetInt("count"), 42);
  EXPECT_FALSE(Prefs::HasKey("unsaved")) << "only Save writes";
  Prefs::DeleteKey("name");
  EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(StorageTest, FailedSaveLogsAndLeavesThePreviousFileIntact) {
  Prefs::SetString("k", "first");
  ASSERT_TRUE(Prefs::Save());
  std::string before = ReadAll(Prefs::FilePath());
  // The temporary file's place is taken by a folder, so the write fails.
  std::filesystem::create_directories(Prefs::FilePath().string() + ".tmp");
  Prefs::SetString("k", "second");
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(log.Contains("settings not saved"));
  EXPECT_EQ(ReadAll(Prefs::FilePath()), before);
  std::filesystem::remove_all(Prefs::FilePath().string() + ".tmp");
}

TEST_F(StorageTest, UnreadableSettingsFileIsKeptAsideAndStoreStartsEmpty) {
  { std::ofstream(Prefs::FilePath()) << "{not json"; }
  LogCapture log;
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("anything"));
  EXPECT_TRUE(log.Contains("settings file unreadable"));
  bool kept = false;
  for (auto& e : std::filesystem::directory_iterator(DataFolder::Get()))
    if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) kept = ReadAll(e.path()) == "{not json";
  EXPECT_TRUE(kept);
}

TEST_F(StorageTest, ProtectedStoreEncryptsAtRestWithPrivateFiles) {
  const std::string secret = "abandon ability able about above absent";
  ASSERT_TRUE(ProtectedStore::Set("NFT_WalletData", secret));
  auto bin = DataFolder::Get() / "protected.bin";
  auto key = DataFolder::Get() / "protected.key";
  EXPECT_EQ(ReadAll(bin).find("abandon"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(bin.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ProtectedStore::Reload();
  EXPECT_EQ(ProtectedStore::Get("NFT_WalletData"), secret);
  EXPECT_TRUE(ProtectedStore::Erase("NFT_WalletData"));
  ProtectedStore::Reload();
  EXPECT_FALSE(ProtectedStore::Get("NFT_WalletData").has_value());
}

TEST_F(StorageTest, TamperedProtectedStoreIsRefusedNotTrusted) {
  ASSERT_TRUE(ProtectedStore::Set("k", "v"));
  auto bin = DataFolder::Get() / "protected.bin";
  std::string data = ReadAll(bin);
  data[data.size() / 2] ^= 0x5A;
  { std::ofstream(bin, std::ios::binary) << data; }
  ProtectedStore::Reload();
  LogCapture log;
  EXPECT_FALSE(ProtectedStore::Get("k").has_value());
  EXPECT_TRUE(log.Contains("protected store unreadable"));
}
