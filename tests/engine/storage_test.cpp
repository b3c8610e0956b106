// Stored settings and the protected store.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/log/Debug.h"
#include "engine/storage/DamagedCopy.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/ProtectedStore.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// The helpers go to the files directly, past the stores, so tests can plant damage and compare
// exact bytes.
class StorageTest : public tolvan::test::WorldTest {
 protected:
  // Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty
  // string.
  std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteAll(const std::filesystem::path& p, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call reads it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  // The damaged copies of a file of the data folder, by name.
  std::vector<std::filesystem::path> CopiesOf(const std::string& name) {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(DataFolder::Get()))
      if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) out.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }
  // A set compares what the copies hold without depending on their names or order.
  std::set<std::string> ContentsOf(const std::vector<std::filesystem::path>& files) {
    std::set<std::string> out;
    for (auto& f : files) out.insert(ReadAll(f));
    return out;
  }
};

// Another process holding the data folder's lock (flock locks of two open
// files conflict within one process too).
class ForeignLock {
 public:
  ForeignLock() {
    fd_ = ::open((DataFolder::Get() / DataFolder::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a taken lock fail at once; without it the test would hang waiting for a lock
    // its own process holds.
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~ForeignLock() {
    // Closing the only descriptor of this open file also gives up its lock.
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};
}  // namespace

TEST_F(StorageTest, PrefsKeepStringsAndIntsApartAndSurviveReload) {
  Prefs::SetString("name", "Tolvan");
  Prefs::SetInt("count", 42);
  EXPECT_EQ(Prefs::GetInt("name", -1), -1) << "a string key read as int gives the default";
  EXPECT_EQ(Prefs::GetString("count", "none"), "none");
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetString("unsaved", "x");
  // Reload drops what is in memory and reads the file again, so the unsaved key must be gone while
  // the saved ones return.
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
  // Writing goes to the .tmp path first, so a failure there never reaches the real file.
  EXPECT_EQ(ReadAll(Prefs::FilePath()), before);
  std::filesystem::remove_all(Prefs::FilePath().string() + ".tmp");
}

TEST_F(StorageTest, UnreadableSettingsFileIsKeptAsideAndStoreStartsEmpty) {
  { std::ofstream(Prefs::FilePath()) << "{not json"; }
  LogCapture log;
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("anything"));
  EXPECT_TRUE(log.Contains("settings file unreadable"));
  // Becomes true only if a copy with the expected name also holds the damaged text unchanged.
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
  // Looks for the first word of the value in the raw file, where plain storage would leave it
  // readable.
  EXPECT_EQ(ReadAll(bin).find("abandon"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(bin.c_str(), &st), 0);
  // The mode also carries the file type, so it is masked down to the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Forces the next read to come from disk, which proves that the value can be decrypted again
  // with the stored key file.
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
  // Flips some bits of one byte in the middle and leaves the length alone, so the damage has to be
  // found from the content.
  data[data.size() / 2] ^= 0x5A;
  { std::ofstream(bin, std::ios::binary) << data; }
  ProtectedStore::Reload();
  // Capturing can start after Reload because the file is only read, and the message logged, at the
  // next Get.
  LogCapture log;
  EXPECT_FALSE(ProtectedStore::Get("k").has_value());
  EXPECT_TRUE(log.Contains("protected store unreadable"));
}

// Values of a kind the store does not hold are never dropped: the whole file
// is kept aside untouched, the readable values load, and the next save
// writes a new file beside the copy.
TEST_F(StorageTest, SettingsOfAnotherKindAreKeptAsideWithTheFileNotErased) {
  struct Case {
    const char* name;
    const char* value;
  };
  // Each value is valid JSON but neither a string nor a signed 64-bit integer. The last one is
  // 2^64 - 1, which fits only an unsigned 64-bit number.
  const Case cases[] = {
      {"object", R"({"a":1})"},          {"list", "[1,2]"},
      {"fraction", "1.5"},               {"boolean", "true"},
      {"null", "null"},                  {"integer beyond 64 bits", "18446744073709551615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copies of the previous case, so that exactly one is expected below.
    for (auto& old : CopiesOf("prefs.json")) std::filesystem::remove(old);
    const std::string text = std::string(R"({"keep":"yes","n":3,"odd":)") + c.value + "}";
    WriteAll(Prefs::FilePath(), text);
    LogCapture log;
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("keep"), "yes");
    EXPECT_EQ(Prefs::GetInt("n"), 3);
    EXPECT_FALSE(Prefs::HasKey("odd"));
    auto copies = CopiesOf("prefs.json");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies[0]), text) << "kept byte for byte";
    EXPECT_TRUE(log.Contains(copies[0].filename().string())) << "the log names the copy";
    EXPECT_TRUE(log.Contains("odd"));
    // Saving replaces the odd file with one that holds only the readable values. Without this step
    // the Reload below would find the same damage and set aside a second copy.
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadAll(copies[0]), text) << "saving never touches the copy";
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("keep"), "yes");
    EXPECT_EQ(CopiesOf("prefs.json").size(), 1u) << "the new file is clean";
  }
}

TEST_F(StorageTest, AnIntegerTooLargeForIntReadsAsTheDefault) {
  WriteAll(Prefs::FilePath(), R"({"big":4294967296,"neg":-2147483648})");
  Prefs::Reload();
  // 4294967296 is 2^32, one more than 32 bits can hold, so the default comes back instead of a
  // value cut down to 0. The negative number is the lowest 32-bit int and is still returned.
  EXPECT_EQ(Prefs::GetInt("big", 7), 7);
  EXPECT_EQ(Prefs::GetInt("neg", 7), -2147483648LL);
  EXPECT_TRUE(CopiesOf("prefs.json").empty()) << "64-bit integers are held, not damaged";
  // Although it cannot be read as an int, the large number is still held and must survive a save.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_NE(ReadAll(Prefs::FilePath()).find("4294967296"), std::string::npos);
}

// A settings file of deeply nested arrays (far deeper than any parser stack
// allows) is unreadable like any other damage: kept aside, the game starts.
TEST_F(StorageTest, DeeplyNestedSettingsFileIsKeptAsideNotACrash) {
  const std::string text = "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  WriteAll(Prefs::FilePath(), text);
  LogCapture log;
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_TRUE(log.Contains("settings file unreadable"));
  auto copies = CopiesOf("prefs.json");
  ASSERT_EQ(copies.size(), 1u);
  // Comparing sizes avoids printing some 200,000 brackets if the check fails.
  EXPECT_EQ(ReadAll(copies[0]).size(), text.size());
  // The damaged file was moved aside, not copied, so its old place is empty until the next save.
  EXPECT_FALSE(std::filesystem::exists(Prefs::FilePath()));
}

// Damage after damage, within one second: every copy keeps its own name,
// and only the newest few stay, the oldest removed with a log line.
TEST_F(StorageTest, DamagedCopiesNeverOverwriteEachOtherAndOnlyTheNewestStay) {
  // Two more than the limit, so the copies of texts 1 and 2 have to go, with one log line each.
  const int total = kMaxDamagedCopies + 2;
  LogCapture log;
  std::set<std::string> newest;
  for (int i = 1; i <= total; ++i) {
    std::string text = "{broken " + std::to_string(i);
    WriteAll(Prefs::FilePath(), text);
    Prefs::Reload();
    // Gathers the texts expected to stay: every one after the first two.
    if (i > total - kMaxDamagedCopies) newest.insert(text);
  }
  auto copies = CopiesOf("prefs.json");
  EXPECT_EQ(copies.size(), static_cast<size_t>(kMaxDamagedCopies));
  EXPECT_EQ(ContentsOf(copies), newest);
  EXPECT_EQ(log.Count("removed the oldest damaged copy"), 2);

  // The protected store: two damages, two copies.
  ASSERT_TRUE(ProtectedStore::Set("k", "v"));
  auto bin = DataFolder::Get() / "protected.bin";
  std::set<std::string> damaged;
  // Two different flips, so that the damaged files differ and a lost copy would show in the set.
  for (char flip : {'\x11', '\x22'}) {
    // Each round begins with a good file again, which also shows that the store can be written
    // after its damaged file was set aside.
    ASSERT_TRUE(ProtectedStore::Set("k", "v"));
    std::string data = ReadAll(bin);
    data[data.size() / 2] ^= flip;
    WriteAll(bin, data);
    damaged.insert(data);
    ProtectedStore::Reload();
    // This read is what finds the damage and puts the file aside; Reload alone would not leave a
    // copy.
    EXPECT_FALSE(ProtectedStore::Get("k").has_value());
  }
  EXPECT_EQ(ContentsOf(CopiesOf("protected.bin")), damaged);
}

// While another process holds the data folder, this one reads but does not
// write: saves fail with a line that names the folder, nothing is touched.
TEST_F(StorageTest, AFolderHeldByAnotherProcessIsReadButNotWritten) {
  Prefs::SetString("k", "first");
  ASSERT_TRUE(Prefs::Save());
  ASSERT_TRUE(ProtectedStore::Set("w", "1"));
  const std::string before = ReadAll(Prefs::FilePath());
  {
    // Held only to the end of this block, so the saves after it run with the folder free again.
    ForeignLock other;
    ASSERT_TRUE(other.held());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("k"), "first") << "reading needs no lock";
    // Changes memory only, so it works without the lock; the refusal comes at Save.
    // ProtectedStore::Set writes straight away and so fails by itself.
    Prefs::SetString("k", "second");
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(ProtectedStore::Set("w", "2"));
    EXPECT_TRUE(log.Contains("is in use by another program"));
    EXPECT_TRUE(log.Contains(DataFolder::Get().string()));
    EXPECT_EQ(ReadAll(Prefs::FilePath()), before);
    std::string error;
    EXPECT_EQ(DataFolder::LockForRun(&error), DataFolder::LockResult::InUse);
    EXPECT_NE(error.find(DataFolder::Get().string() + " is in use"), std::string::npos) << error;
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
  }
  // The value set while the folder was locked is still in memory, so this save can write it now.
  EXPECT_TRUE(Prefs::Save()) << "free again";
  ProtectedStore::Reload();
  // The refused Set must not have changed the stored value.
  EXPECT_EQ(ProtectedStore::Get("w"), "1");
}

// The game holds the lock for its run: its own writes go through, every
// other process is kept out until it lets go.
TEST_F(StorageTest, TheLockForTheRunKeepsOthersOutAndLetsThisProcessWrite) {
  std::string error;
  ASSERT_EQ(DataFolder::LockForRun(&error), DataFolder::LockResult::Locked) << error;
  EXPECT_EQ(DataFolder::LockForRun(&error), DataFolder::LockResult::Locked) << "taking it again is harmless";
  {
    // Tries the lock through a separate open file, which flock treats like another process.
    ForeignLock other;
    EXPECT_FALSE(other.held());
  }
  Prefs::SetString("k", "v");
  // Saving must recognise the lock already held, since flock would refuse a second one taken
  // through a new open file.
  EXPECT_TRUE(Prefs::Save());
  EXPECT_TRUE(ProtectedStore::Set("w", "1"));
  DataFolder::Unlock();
  ForeignLock other;
  EXPECT_TRUE(other.held());
}

// The data folder is made private (0700) with the usual folders above it,
// and the log 0600. A folder that cannot be made is named in one line with
// what to set.
TEST_F(StorageTest, TheDataFolderIsPrivateOrSaysWhatToSet) {
  // A fixed umask makes the expected modes certain: ordinary folders come out as 0777 without 022,
  // which is 0755. The old mask is put back afterwards because it applies to the whole process.
  const mode_t oldMask = ::umask(022);
  // None of these three folders exists yet, so Ensure has to create the whole chain.
  auto made = dataDir / "a" / "b" / "tolvan-run";
  DataFolder::Set(made);
  std::string error;
  ASSERT_TRUE(DataFolder::Ensure(&error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dataDir / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "folders above it are ordinary";
  Debug::SetLogFile(made / "log.txt");
  Debug::Log("a line");
  ASSERT_EQ(::stat((made / "log.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::chmod((made / "log.txt").c_str(), 0644);
  // The file was just widened to 0644, so opening it again as the log has to narrow it.
  Debug::SetLogFile(made / "log.txt");
  ASSERT_EQ(::stat((made / "log.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "an older log is narrowed";
  Debug::SetLogFile({});
  ::umask(oldMask);

  // A plain file standing where a folder is needed makes creation fail for every user, even root,
  // which permission bits would not.
  auto file = dataDir / "plain-file";
  WriteAll(file, "x");
  struct Case {
    const char* name;
    std::optional<std::string> xdg;   // nullopt: unset
    std::optional<std::string> home;  // nullopt: unset
    // Stands for the path given with --data-dir. When it is empty, the default folder is worked
    // out from the environment.
    std::string option;
    std::string path;   // named in the message
    std::string what;   // what to set, named in the message
  };
  const Case cases[] = {
      {"--data-dir is a file", std::nullopt, std::nullopt, file.string(), file.string(), "--data-dir"},
      {"XDG_DATA_HOME under a file", (file / "data").string(), std::nullopt, "",
       (file / "data/tolvan-run").string(), "XDG_DATA_HOME"},
      {"HOME under a file", std::nullopt, (file / "home").string(), "",
       (file / "home/.local/share/tolvan-run").string(), "XDG_DATA_HOME"},
      {"no HOME at all", std::nullopt, std::nullopt, "", "neither XDG_DATA_HOME nor HOME", "XDG_DATA_HOME"},
      {"a relative XDG_DATA_HOME counts as unset", "relative", std::nullopt, "", "neither XDG_DATA_HOME nor HOME",
       "--data-dir"},
  };
  // The values are copied because setenv and unsetenv may invalidate the pointers that getenv
  // returns.
  std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // Kept apart from the values, so that a variable that was unset is not restored as an empty one.
  bool hadXdg = std::getenv("XDG_DATA_HOME"), hadHome = std::getenv("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg->c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (c.home) setenv("HOME", c.home->c_str(), 1); else unsetenv("HOME");
    if (c.option.empty()) DataFolder::UseDefault(); else DataFolder::Set(c.option);
    // Otherwise a message left from the previous case could satisfy the checks below.
    error.clear();
    EXPECT_FALSE(DataFolder::Ensure(&error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
  // The environment belongs to the whole process, so both variables go back to how they were, and
  // the last line returns to the test's own data folder.
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  if (hadHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
  DataFolder::Set(dataDir);
}
